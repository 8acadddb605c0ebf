#!/usr/bin/env bash
# The desktop page end to end: pelnor-service in a "desk" namespace with no
# way out, a phone in a "phone" namespace linked to it, and headless
# Chromium in the desk namespace (the page is this computer's alone), logged
# in through a link from --print-login-link. Stand-ins for xdg-open and
# xdg-email first on PATH note what the desk was asked to open or share, so
# no real browser or mail composer starts.
#
# Here: the refusals, as a table (the page's port listens on the loopback
# addresses only and is closed to the phone; no cookie, a used code, a
# foreign Origin or a rebinding Host get 403 and change nothing).
# desktop_page_client.py then works the page as a user would, with axe-core
# on each state (see there). Between its steps it asks
# this script, one line on its standard output each, for a fresh login link
# ("link"), to stop the service ("stop") or to start it again ("start").
# About 25 s. Run as root:
#   bash tests/e2e/desktop_page_test.sh build/dev/src/app/pelnor build/dev
# (pelnor-service is taken from the build directory).
source "$(dirname "$0")/lib.sh"
build=$(cd "$2" && pwd)
service="$build/src/service/pelnor-service"
client="$(cd "$(dirname "$0")" && pwd)/desktop_page_client.py"
e2e_init
e2e_need_browser
axe="$(npm root -g 2>/dev/null)/axe-core/axe.min.js"
[ -f "$axe" ] || e2e_skip "axe-core is needed (scripts/install-deps installs it with npm)"
command -v zbarimg >/dev/null && command -v rsvg-convert >/dev/null || e2e_skip "zbarimg and rsvg-convert are needed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.79.0.1/24 "$phone" 10.79.0.2/24 desk0 wlan0
# The desk reaches the phone and nothing else: no route out.
! ip netns exec "$desk" ip route get 192.0.2.1 >/dev/null 2>&1 || e2e_fail "the desk namespace has a route out"

mkdir -p "$E2E_TMP/bin" "$E2E_TMP/home"
for program in xdg-open xdg-email; do
  cat >"$E2E_TMP/bin/$program" <<EOF2
#!/bin/sh
printf '%s\n' "\$*" >>"$E2E_TMP/opened"
EOF2
  chmod +x "$E2E_TMP/bin/$program"
done
e2e_receive_unpaired
desk_env=(env -i HOME="$E2E_TMP/home" PATH="$E2E_TMP/bin:$PATH")
in_desk() { ip netns exec "$desk" "${desk_env[@]}" "$@"; }
in_phone() { ip netns exec "$phone" "$@"; }

# The service itself is the job (not a shell around it): SIGTERM reaches it.
start_service() {
    : >"$E2E_TMP/desktop.log"
    ip netns exec "$desk" "${desk_env[@]}" "$service" 2>>"$E2E_TMP/desktop.log" &
    E2E_DESKTOP_PID=$!
    E2E_PIDS+=("$E2E_DESKTOP_PID")
    e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 10 || e2e_fail "the service did not start"
}
login_link() { in_desk timeout 10 "$service" --print-login-link; }

start_service
page=http://127.0.0.1:8081
# A text that the refused requests below must leave listed.
[ "$(in_phone curl -s --max-time 5 --data-binary 'Kept through the refusals' http://10.79.0.1:8080/message)" = \
    "Message received" ] || e2e_fail "the first text was not received"

# A session of our own, so that each refusal below is for its one fault.
used=$(login_link) || e2e_fail "--print-login-link failed"
cookie=$(in_desk curl -s --max-time 5 -o /dev/null -D - "$used" | tr -d '\r' |
    sed -n 's/^Set-Cookie: \(pelnor_session=[0-9a-f]*\);.*/\1/ip')
[ -n "$cookie" ] || e2e_fail "the login link set no cookie"
[ "$(in_desk curl -s --max-time 5 -o /dev/null -w '%{http_code}' -H "Cookie: $cookie" "$page/")" = 200 ] ||
    e2e_fail "the session's cookie does not open the page"

# name | method | path | header fields
upgrade="Connection: Upgrade|Upgrade: websocket|Sec-WebSocket-Version: 13|Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=="
refusals=(
    "no cookie|POST|/api/clear-messages|Origin: $page"
    "an unknown session|POST|/api/clear-messages|Cookie: pelnor_session=$(printf 'a%.0s' {1..64})"
    "a foreign origin|POST|/api/clear-messages|Cookie: $cookie|Origin: http://evil.example"
    "an opaque origin|POST|/api/clear-messages|Cookie: $cookie|Origin: null"
    "a rebinding host|POST|/api/clear-messages|Cookie: $cookie|Host: evil.example:8081"
    "the page without a cookie|GET|/|"
    "the page through a rebinding host|GET|/|Cookie: $cookie|Host: evil.example:8081"
    "events from a foreign origin|GET|/events|Cookie: $cookie|Origin: http://evil.example|$upgrade"
    "a used code|GET|${used#"$page"}|"
)
printf '%-36s %s\n' "refused request" "answer" "----------------------------------" "------"
for row in "${refusals[@]}"; do
    IFS='|' read -r name method path fields <<<"$row"
    headers=()
    IFS='|' read -ra each <<<"$fields"
    for field in "${each[@]}"; do if [ -n "$field" ]; then headers+=(-H "$field"); fi; done
    data=()
    [ "$method" = POST ] && data=(-H "Content-Type: application/json" --data-binary '{}')
    answer=$(in_desk curl -s --max-time 5 -X "$method" "${headers[@]}" "${data[@]}" -o "$E2E_TMP/body" \
        -D "$E2E_TMP/head" -w '%{http_code}' "$page$path") || true
    printf '%-36s %s\n' "$name" "$answer"
    [ "$answer" = 403 ] || e2e_fail "$name: answered $answer, not 403"
    ! grep -qi '^set-cookie:' "$E2E_TMP/head" || e2e_fail "$name: a cookie was set"
done
# The page's port listens on the loopback addresses alone, and is closed to the phone (curl: 7).
listening=$(ip netns exec "$desk" ss -Hltn 'sport = :8081' | awk '{ print $4 }' | sort | xargs)
printf '%-36s %s\n' "listening" "$listening"
[ "$listening" = "127.0.0.1:8081 [::1]:8081" ] || e2e_fail "the page's port listens on: $listening"
status=0
in_phone curl -s --max-time 5 -o /dev/null "http://10.79.0.1:8081/" || status=$?
printf '%-36s %s\n' "from the phone" "curl exit $status"
[ "$status" -eq 7 ] || e2e_fail "the phone reached the page's port (curl exit $status)"

# The user's files on the phone.
files=$E2E_TMP/phone-files
mkdir -p "$files"
head -c $((32 * 1024 * 1024)) /dev/urandom >"$files/holiday video.mp4"
printf 'a few lines of notes\n' >"$files/notes.txt"
python3 - "$files/sunset.png" <<'PNG'
import struct, sys, zlib
width, height = 96, 64
rows = b"".join(b"\0" + b"".join(bytes((x * 2, y * 3, 160)) for x in range(width)) for y in range(height))
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                              chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PNG

# The browser: its steps on standard error, its requests for the service on
# standard output (kept as 4 and 5: bash drops CLIENT and CLIENT_PID when it ends).
coproc CLIENT {
    in_desk env PHONE_NS="$phone" timeout 120 /usr/bin/python3 "$client" "$axe" "$files" \
        "$E2E_TMP/home/Downloads" "$E2E_TMP/opened"
}
client_pid=$CLIENT_PID
exec 4<&"${CLIENT[0]}" 5>&"${CLIENT[1]}"
while read -r request <&4; do
    case $request in
        link) login_link >&5 || echo >&5 ;;
        stop) e2e_stop_desktop; echo stopped >&5 ;;
        start) start_service; echo started >&5 ;;
        *) e2e_fail "the client asked for: $request" ;;
    esac
done
wait "$client_pid" || e2e_fail "the browser's run failed"
e2e_stop_desktop
echo "PASS: the desktop page logs in, follows uploads, texts, links and offers live, renames and forgets a paired phone, deletes and clears, meets a restart, changes the stored folder, asks about a sender that is not paired; refusals hold; axe finds nothing serious"
