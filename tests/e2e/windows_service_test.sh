#!/usr/bin/env bash
# pelnor-service.exe under wine64 in a desktop namespace, reached from a
# phone's namespace as a phone reaches it: discovery by unicast (Python), an
# upload saved byte for byte in the Windows Downloads folder (which the
# service makes), one with a name Windows refuses, a text and a call history
# (curl), login links for later launches, then Ctrl+C; restarted, the
# desktop page lists the text and the files again from the history.
# Arguments: pelnor-service.exe, the build directory.
source "$(dirname "$0")/lib.sh"
exe=$1
build=$(cd "$2" && pwd)
e2e_init
command -v python3 >/dev/null || e2e_skip "python3 is needed for the phone side"
command -v curl >/dev/null || e2e_skip "curl is needed for the phone side"
/usr/bin/python3 -c "import websockets" 2>/dev/null || e2e_skip "python3-websockets is needed for the desktop page's events"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || e2e_skip "wine64 is not installed"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)


export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all
bash "$(dirname "$0")/../windows/wine_prefix.sh" "$build"
# Wine makes sockets in its server process: the server has to start inside
# the desktop's namespace, so none may run for this prefix now.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
stop_wine() { "$wineserver" -k 2>/dev/null || true; e2e_cleanup; }
trap stop_wine EXIT

# %USERPROFILE% is C:\users\<the Linux user> in Wine; %LOCALAPPDATA% is in it.
downloads="$WINEPREFIX/drive_c/users/$(id -un)/Downloads"
local_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
# The default folders: no settings left by another test of this prefix.
rm -rf "$downloads" "$WINEPREFIX/drive_c/users/$(id -un)/.config/pelnor"
# Windows names are case-blind, and so is Wine: the history's folder is
# whichever spelling was made first.
rm -f "$local_data"/[Pp]elnor/history.sqlite3*

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.79.1.1/24 "$phone" 10.79.1.2/24 eth0 wlan0

in_desk=(ip netns exec "$desk" env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all HOME="$build/wine-home" PATH="$PATH")
# A fresh log each time; the service in $service.
start_service() {
    : >"$E2E_TMP/desktop.log"
    "${in_desk[@]}" "$wine" "$exe" --headless 2>>"$E2E_TMP/desktop.log" &
    service=$!
    E2E_PIDS+=("$service")
    # Wine's first start in a namespace takes a few seconds.
    e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 60 || e2e_fail "the service did not start"
}
stop_service() {
    local status=0
    kill -INT "$service"
    wait "$service" || status=$?
    [ "$status" -eq 0 ] || e2e_fail "pelnor-service.exe exited with $status after Ctrl+C"
}
# A later launch's login link, in $link.
new_login_link() {
    link=$("${in_desk[@]}" timeout 60 "$wine" "$exe" --print-login-link | tr -d '\r')
    [[ $link =~ ^http://127\.0\.0\.1:8081/login\?code=[0-9a-f]{32}$ ]] || e2e_fail "--print-login-link gave: '$link'"
}
# The session cookie the login link $1 sets, in $cookie.
log_in() {
    local login
    login=$(ip netns exec "$desk" curl -s --max-time 10 -D - -o /dev/null "$1" | tr -d '\r')
    grep -q '^HTTP/1.1 303' <<<"$login" || e2e_fail "the login link answered: $(head -1 <<<"$login")"
    cookie=$(grep -i '^set-cookie: pelnor_session=' <<<"$login" | sed 's/^[^:]*: //; s/;.*//')
    [ -n "$cookie" ] || e2e_fail "the login set no session cookie"
}

start_service
[ -d "$downloads" ] || e2e_fail "the Downloads folder was not made: $downloads"

# Discovery: "Windows here" from the desktop's address to the phone's port 4000.
answer=$(ip netns exec "$phone" python3 - <<'PY'
import socket
inbox = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
inbox.bind(("0.0.0.0", 4000))
inbox.settimeout(5)
out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
out.bind(("10.79.1.2", 0))
out.sendto(b"Android here", ("10.79.1.1", 4000))
try:
    data, (ip, port) = inbox.recvfrom(100)
    print(f"{data.decode()} from {ip}:{port}")
except socket.timeout:
    print("nothing")
PY
)
[ "$answer" = "Windows here from 10.79.1.1:4000" ] || e2e_fail "discovery answered: $answer"
e2e_wait_for_log "Discovered Android device at: 10.79.1.2" 5 || e2e_fail "the phone was not listed"

# Uploads: random bytes under a plain and a non-ASCII name, saved exactly.
head -c 3000000 /dev/urandom >"$E2E_TMP/photo.bin"
for name in "photo.bin" "Grüße – 写真.bin"; do
    reply=$(ip netns exec "$phone" curl -s --max-time 30 -w ' %{http_code}' \
        -F "file=@$E2E_TMP/photo.bin;filename=$name" http://10.79.1.1:8080/file)
    [ "$reply" = "File received successfully 200" ] || e2e_fail "upload of $name answered: $reply"
    cmp "$E2E_TMP/photo.bin" "$downloads/$name" || e2e_fail "$name was not saved byte for byte"
done
# The same name again with other bytes never replaces the file: it goes beside it.
head -c 1000 /dev/urandom >"$E2E_TMP/second.bin"
reply=$(ip netns exec "$phone" curl -s --max-time 30 -w ' %{http_code}' \
    -F "file=@$E2E_TMP/second.bin;filename=photo.bin" http://10.79.1.1:8080/file)
[ "$reply" = "File received successfully 200" ] || e2e_fail "the second photo.bin answered: $reply"
cmp "$E2E_TMP/photo.bin" "$downloads/photo.bin" || e2e_fail "photo.bin was replaced"
cmp "$E2E_TMP/second.bin" "$downloads/photo (1).bin" || e2e_fail "the second photo.bin is not photo (1).bin"

# A device name is refused through the upload's failure answer; nothing stays behind.
reply=$(ip netns exec "$phone" curl -s --max-time 30 -w ' %{http_code}' \
    -F "file=@$E2E_TMP/second.bin;filename=NUL.txt" http://10.79.1.1:8080/file)
[ "$reply" = "Error processing file: Exception: Failed to process file: file name not allowed 500" ] || e2e_fail "NUL.txt answered: $reply"
leftovers=$(ls -A "$downloads" | grep -v -e '^photo.bin$' -e '^photo (1).bin$' -e '^Grüße – 写真.bin$' || true)
[ -z "$leftovers" ] || e2e_fail "left in Downloads: $leftovers"

# A text and a call history.
reply=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' --data-binary 'hello windows' \
    http://10.79.1.1:8080/message)
[ "$reply" = "Message received 200" ] || e2e_fail "POST /message answered: $reply"
reply=$(ip netns exec "$phone" curl -s --max-time 5 -H 'Content-Type: application/json' \
    --data-binary '{"calls":[{"number":"+4912345","type":"incoming","duration":42}]}' \
    http://10.79.1.1:8080/call_history)
saved=$(python3 -c 'import json, sys; a = json.loads(sys.argv[1]); print(a["filename"] if a["status"] == "success" else "")' \
    "$reply") || e2e_fail "POST /call_history answered: $reply"
[ -n "$saved" ] && [ -f "$downloads/$saved" ] || e2e_fail "the call history is not in Downloads: $reply"
grep -q '+4912345' "$downloads/$saved" || e2e_fail "the call history file lacks the call"

# A later launch gets a fresh login link over the instance channel (a named pipe for this user).
new_login_link
first_link=$link
new_login_link
[ "$first_link" != "$link" ] || e2e_fail "two login links had the same code"

# The desktop page on Windows: a link logs in once, its cookie opens the page
# and its live connection; the LAN address gets no connection at all.
log_in "$first_link"
page=$(ip netns exec "$desk" curl -s --max-time 10 -w '%{http_code}' -o "$E2E_TMP/desktop.html" -H "Cookie: $cookie" \
    http://127.0.0.1:8081/)
[ "$page" = 200 ] && grep -q '<title>Pelnor</title>' "$E2E_TMP/desktop.html" || e2e_fail "the desktop page answered $page"
again=$(ip netns exec "$desk" curl -s --max-time 10 -w '%{http_code}' -o /dev/null "$first_link")
[ "$again" = 403 ] || e2e_fail "a used login link answered $again"
ip netns exec "$phone" curl -s --max-time 5 -o /dev/null http://10.79.1.1:8081/ && e2e_fail "the desktop page answered the LAN"

# Ctrl+C: Wine hands SIGINT to the console handler as CTRL_C_EVENT; the service stops with status 0.
stop_service

# The history, in %LOCALAPPDATA%\Pelnor: after a restart the page's first
# frame (its snapshot) lists the text and the files again.
history=$(find "$local_data" -maxdepth 2 -ipath "$local_data/pelnor/history.sqlite3")
[ -n "$history" ] || e2e_fail "no history.sqlite3 in $local_data/Pelnor: $(ls -R "$local_data" 2>&1 | head -20)"
[ "$(head -c 15 "$history")" = "SQLite format 3" ] || e2e_fail "$history is not a database"
start_service
grep -q "nothing is kept" "$E2E_TMP/desktop.log" && e2e_fail "the restarted service keeps no history"
new_login_link
log_in "$link"
cat >"$E2E_TMP/snapshot.py" <<'PY'
import asyncio, json, sys, websockets
async def main():
    async with websockets.connect("ws://127.0.0.1:8081/events", extra_headers={"Cookie": sys.argv[1]},
                                  ping_interval=None, open_timeout=10) as ws:
        frame = json.loads(await asyncio.wait_for(ws.recv(), 10))
    state = frame["state"] if frame.get("type") == "snapshot" else {}
    for message in state.get("messages", []):
        print("text:", message["text"])
    for file in state.get("files", []):
        print("file:", file["name"])
asyncio.run(main())
PY
listed=$("${in_desk[@]}" timeout 30 /usr/bin/python3 "$E2E_TMP/snapshot.py" "$cookie" 2>&1) || e2e_fail "the snapshot could not be read: $listed"
for row in "text: hello windows" "file: photo.bin" "file: photo (1).bin" "file: Grüße – 写真.bin"; do
    grep -qxF "$row" <<<"$listed" || e2e_fail "after the restart the page lacks '$row'; it lists: $listed"
done
stop_service

echo "PASS: discovery, uploads (byte-exact, replaced, refused name), a text, a call history, login links, the desktop page, Ctrl+C and the history across a restart under Wine"
