#!/usr/bin/env bash
# Texts and WebSocket end to end: the headless binary connects to its own /ws
# through its interface, a phone posts texts with curl (forwarded through the
# loopback connection and listed once) and talks to /ws with Python's
# websockets.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init
/usr/bin/python3 -c 'import websockets' 2>/dev/null || e2e_skip "python3-websockets is not installed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.77.1.1/24 "$phone" 10.77.1.2/24 desk0 phone0
e2e_start_desktop "$desk" "$binary"

# The loopback client: 2 s after the bind, through the interface's address.
e2e_wait_for_log "Attempting WebSocket connection to: ws://10.77.1.1:8080/ws" 5 || e2e_fail "no loopback connection"
e2e_wait_for_log "Received message: Hello, WebSocket Client! by tovan" 5 || e2e_fail "no greeting"

# A plain text is answered and forwarded; its echo reaches the loopback client.
reply=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' --data-binary 'hello desk' \
    http://10.77.1.1:8080/message)
[ "$reply" = "Message received 200" ] || e2e_fail "POST /message answered: $reply"
e2e_wait_for_log "Received from client: hello desk" 5 || e2e_fail "the text was not forwarded"
e2e_wait_for_log "Received message: Server received: hello desk" 5 || e2e_fail "no echo of the forwarded text"

# Headless, the desktop cannot open links: a link is forwarded like any text.
reply=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' --data-binary 'https://example.com/' \
    http://10.77.1.1:8080/message)
[ "$reply" = "Message received 200" ] || e2e_fail "POST /message with a link answered: $reply"
e2e_wait_for_log "Received from client: https://example.com/" 5 || e2e_fail "the link was not forwarded"

# A phone's own WebSocket connection.
cat > "$E2E_TMP/client.py" <<'PY'
import asyncio, sys, websockets
async def main():
    async with websockets.connect(sys.argv[1], ping_interval=None, open_timeout=5) as ws:
        print(await ws.recv())
        await ws.send("from the phone"); print(await ws.recv())
        await ws.send(b"hi"); print(await ws.recv())
asyncio.run(main())
PY
out=$(ip netns exec "$phone" timeout 20 /usr/bin/python3 "$E2E_TMP/client.py" ws://10.77.1.1:8080/ws 2>&1) ||
    e2e_fail "the Python client failed: $out"
expected=$'Hello, WebSocket Client! by tovan\nServer received: from the phone\nServer received: [104, 105]'
[ "$out" = "$expected" ] || e2e_fail "the Python client got: $out"
e2e_wait_for_log "Received from client: [104, 105]" 5 || e2e_fail "no log line for the binary message"

# A plain GET is refused with the HTML page.
page=$(ip netns exec "$phone" curl -s --max-time 5 -w '%{http_code} %{content_type}' http://10.77.1.1:8080/ws)
case "$page" in
    *"<p>Only WebSocket connections are supported.</p>"*"404 text/html") ;;
    *) e2e_fail "GET /ws answered: $page" ;;
esac

kill -TERM "$E2E_DESKTOP_PID"
wait "$E2E_DESKTOP_PID" || true
echo "PASS: texts forwarded through the loopback connection, /ws greeted and echoed a phone"
