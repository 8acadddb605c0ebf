#!/usr/bin/env bash
# Pairing end to end: pelnor-service in a "desk" namespace with a desktop
# page open (a WebSocket on /events, so links open on this computer) and a
# stand-in xdg-open first on PATH that notes what it was asked to open.
# The desktop page's QR code is read with zbarimg; headless Chromium in a
# "phone" namespace opens its address (with "#pair=<code>"), is paired,
# stays paired over a reload and sends a link, which opens. Then what the
# desk shares (through the desktop page's actions) shows on the paired page
# live, a 300 MiB file downloads byte-exact through the browser's own
# download, and curl resumes a download cut at half with a Range; a page or
# a request without the key sees nothing of it. The same kind of link from
# curl without a key is listed and forwarded, never opened; the code is good
# once.
# About 30 s. Run as root:
#   bash tests/e2e/pairing_test.sh build/dev/src/app/pelnor build/dev
source "$(dirname "$0")/lib.sh"
build=$(cd "$2" && pwd)
service="$build/src/service/pelnor-service"
client="$(cd "$(dirname "$0")" && pwd)/pairing_client.py"
e2e_init
e2e_need_browser
/usr/bin/python3 -c 'import websockets' 2>/dev/null || e2e_skip "python3-websockets is needed"
command -v zbarimg >/dev/null && command -v rsvg-convert >/dev/null || e2e_skip "zbarimg and rsvg-convert are needed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.81.0.1/24 "$phone" 10.81.0.2/24 desk0 wlan0

mkdir -p "$E2E_TMP/bin" "$E2E_TMP/home"
cat >"$E2E_TMP/bin/xdg-open" <<EOF2
#!/bin/sh
printf '%s\n' "\$*" >>"$E2E_TMP/opened"
EOF2
chmod +x "$E2E_TMP/bin/xdg-open"
touch "$E2E_TMP/opened"
e2e_receive_unpaired
desk_env=(env -i HOME="$E2E_TMP/home" PATH="$E2E_TMP/bin:$PATH")
in_desk() { ip netns exec "$desk" "${desk_env[@]}" "$@"; }

: >"$E2E_TMP/desktop.log"
ip netns exec "$desk" "${desk_env[@]}" "$service" 2>>"$E2E_TMP/desktop.log" &
E2E_DESKTOP_PID=$!
E2E_PIDS+=("$E2E_DESKTOP_PID")
e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 10 || e2e_fail "the service did not start"

# A desktop page session, held open: links then open on this computer.
page=http://127.0.0.1:8081
link=$(in_desk timeout 10 "$service" --print-login-link) || e2e_fail "--print-login-link failed"
cookie=$(in_desk curl -s --max-time 5 -o /dev/null -D - "$link" | tr -d '\r' |
    sed -n 's/^Set-Cookie: \(pelnor_session=[0-9a-f]*\);.*/\1/ip')
[ -n "$cookie" ] || e2e_fail "the login link set no cookie"
cat >"$E2E_TMP/page.py" <<'PY'
import asyncio, sys, websockets
async def main():
    async with websockets.connect("ws://127.0.0.1:8081/events", extra_headers={"Cookie": sys.argv[1]},
                                  ping_interval=None, open_timeout=5) as ws:
        await ws.recv()
        print("open", flush=True)
        await asyncio.sleep(120)
asyncio.run(main())
PY
ip netns exec "$desk" /usr/bin/python3 "$E2E_TMP/page.py" "$cookie" >"$E2E_TMP/page.out" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 50); do grep -qx open "$E2E_TMP/page.out" && break; sleep 0.1; done
grep -qx open "$E2E_TMP/page.out" || e2e_fail "the desktop page did not connect: $(cat "$E2E_TMP/page.out")"

# The QR code as the desktop page shows it, read as a phone's camera would.
in_desk curl -s --max-time 5 -H "Cookie: $cookie" -o "$E2E_TMP/qr.svg" \
    "$page/api/qr.svg?text=http%3A%2F%2F10.81.0.1%3A8080%2Fsend" || e2e_fail "no QR code"
rsvg-convert -z 8 -b white "$E2E_TMP/qr.svg" -o "$E2E_TMP/qr.png"
scanned=$(zbarimg -q --raw "$E2E_TMP/qr.png") || e2e_fail "the QR code cannot be read"
echo "QR code: ${scanned%%#*}#pair=<code>"
[[ "$scanned" =~ ^http://10\.81\.0\.1:8080/send#pair=[0-9a-f]{32}$ ]] || e2e_fail "the QR code reads $scanned"

# What the desk shares: a large file, a picture, and a command that runs a
# desktop page action there.
mkdir -p "$E2E_TMP/share"
big="$E2E_TMP/share/holiday video.mp4"
head -c 300M /dev/urandom >"$big"
big_sha=$(sha256sum "$big" | cut -d' ' -f1)
cp "$E2E_TMP/qr.png" "$E2E_TMP/share/photo.png"
cat >"$E2E_TMP/bin/share" <<EOF2
#!/bin/sh
exec ip netns exec "$desk" curl -sf --max-time 5 -H "Cookie: $cookie" -H 'Content-Type: application/json' \
    --data-binary "\$2" "$page/api/\$1"
EOF2
chmod +x "$E2E_TMP/bin/share"

axe="$(npm root -g 2>/dev/null)/axe-core/axe.min.js"
[ -f "$axe" ] || axe=""  # scripts/install-deps installs it
ip netns exec "$phone" env HOME="$E2E_TMP" AXE_JS="$axe" timeout 240 /usr/bin/python3 "$client" "$scanned" "$E2E_TMP/opened" \
    "$E2E_TMP/bin/share" "$big" "$big_sha" "$E2E_TMP/key" || e2e_fail "the browser's steps failed"

# curl with the phone's key: a link, a download cut at half, resumed with a Range.
key=$(cat "$E2E_TMP/key")
phone_curl() { ip netns exec "$phone" curl -s --max-time 60 "$@"; }
id=$(phone_curl -H "X-Pelnor-Key: $key" http://10.81.0.1:8080/shared |
    python3 -c 'import json,sys; print(next(i["id"] for i in json.load(sys.stdin)["items"] if i["kind"] == "file"))')
url=$(phone_curl -X POST -H "X-Pelnor-Key: $key" "http://10.81.0.1:8080/shared/$id/link" |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["url"])')
half=$((150 * 1024 * 1024))
phone_curl "http://10.81.0.1:8080$url" | head -c "$half" >"$E2E_TMP/resumed" || true
[ "$(stat -c %s "$E2E_TMP/resumed")" = "$half" ] || e2e_fail "the cut download holds $(stat -c %s "$E2E_TMP/resumed") bytes"
phone_curl -C - -o "$E2E_TMP/resumed" -w '%{http_code}\n' "http://10.81.0.1:8080$url" >"$E2E_TMP/resume.status"
[ "$(cat "$E2E_TMP/resume.status")" = 206 ] || e2e_fail "the resume answered $(cat "$E2E_TMP/resume.status")"
[ "$(sha256sum <"$E2E_TMP/resumed" | cut -d' ' -f1)" = "$big_sha" ] || e2e_fail "the resumed download differs"
echo "curl: cut at 150 MiB, resumed with a Range (206), byte-exact"
rm -f "$E2E_TMP/resumed"
# Without the key: nothing, not even whether the item exists.
for target in /shared "/shared/$id" "/shared/$(printf '%032d' 0)"; do
    status=$(phone_curl -o /dev/null -w '%{http_code}' "http://10.81.0.1:8080$target")
    [ "$status" = 403 ] || e2e_fail "$target without a key answered $status"
done
echo "without a key: 403 for the list, an item and an unknown id"

# The same code a second time is refused; curl without a key is served, its link listed, not opened.
code=${scanned##*=}
answer=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' -H 'Content-Type: application/json' \
    --data-binary "{\"code\":\"$code\",\"name\":\"again\"}" http://10.81.0.1:8080/pair)
[[ "$answer" == *" 403" ]] || e2e_fail "a used code answered: $answer"
sleep 1  # the wrong try above costs the phone's address a second
reply=$(ip netns exec "$phone" curl -s --max-time 5 --data-binary 'https://example.com/from-curl' \
    http://10.81.0.1:8080/message)
[ "$reply" = "Message received" ] || e2e_fail "curl's link answered: $reply"
e2e_wait_for_log "Received from client: https://example.com/from-curl" 5 || e2e_fail "curl's link was not forwarded"
sleep 0.5
! grep -q from-curl "$E2E_TMP/opened" || e2e_fail "curl's link was opened"
echo "opened on the desk: $(xargs <"$E2E_TMP/opened")"
[ "$(cat "$E2E_TMP/opened")" = "https://example.com/from-the-phone" ] || e2e_fail "opened: $(cat "$E2E_TMP/opened")"
echo "PASS"
