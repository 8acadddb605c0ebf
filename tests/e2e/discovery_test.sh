#!/usr/bin/env bash
# Discovery across network namespaces: a desktop namespace running the
# headless binary with two networks, a phone on each. Phones ask by unicast,
# by their subnet's broadcast and by 255.255.255.255, from a random source
# port, and must hear "Windows here" at their port 4000 from the desktop's
# address on their own network. Then a burst of requests: the service keeps
# answering discovery and HTTP.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init
command -v python3 >/dev/null || e2e_skip "python3 is needed for the phone side"
command -v curl >/dev/null || e2e_skip "curl is needed to check the HTTP service"

desk=$(e2e_namespace desk)
phone1=$(e2e_namespace phone1)
phone2=$(e2e_namespace phone2)
e2e_link "$desk" 10.78.1.1/24 "$phone1" 10.78.1.2/24 desk1 wlan0
e2e_link "$desk" 10.78.2.1/24 "$phone2" 10.78.2.2/24 desk2 wlan0
# Phone 2 also reaches the desktop's address on the other network, through the desktop.
ip -n "$phone2" route add default via 10.78.2.1

# The phone: listens at its port 4000, sends from another port bound to its
# own address (so that 255.255.255.255 leaves through its only network).
cat >"$E2E_TMP/phone.py" <<'PY'
import socket, sys, threading, time

mode, own = sys.argv[1], sys.argv[2]
inbox = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
inbox.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)
inbox.bind(("0.0.0.0", 4000))
out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
out.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
out.bind((own, 0))
assert out.getsockname()[1] != 4000

def replies(first_wait, quiet):
    """Replies from others (our own broadcasts come back too) until quiet."""
    got, wait = [], first_wait
    while True:
        inbox.settimeout(wait)
        try:
            data, (ip, port) = inbox.recvfrom(65536)
        except socket.timeout:
            return got
        if ip == own:
            continue
        got.append(f"{data.decode(errors='replace')} from {ip}:{port}")
        wait = quiet

if mode == "ask":
    for target in sys.argv[3:]:
        # Junk first: none of it may be answered or stop the responder.
        for junk in (b"", b"\xff\xfe", b"Android here\n", b"android here", b"x" * 60000):
            out.sendto(junk, (target, 4000))
        out.sendto(b"Android here", (target, 4000))
        got = replies(3.0, 0.5)
        print(f"{target} -> {'; '.join(got) or 'nothing'}")
elif mode == "burst":
    target, total = sys.argv[3], int(sys.argv[4])
    answered = [0]
    def receive():
        answered[0] = len(replies(5.0, 2.0))
    listener = threading.Thread(target=receive)
    listener.start()
    started = time.monotonic()
    for _ in range(total):
        out.sendto(b"Android here", (target, 4000))
    sent_in = time.monotonic() - started
    listener.join()
    print(f"answered {answered[0]} of {total} ({100.0 * answered[0] / total:.1f}%), sent in {sent_in:.2f} s")
PY

phone() { local ns=$1; shift; ip netns exec "$ns" python3 "$E2E_TMP/phone.py" "$@"; }
count() { grep -cxF -- "$1" "$E2E_TMP/desktop.log" || true; }

e2e_start_desktop "$desk" "$binary"
e2e_wait_for_log "Listening on desk1 (10.78.1.1):4000" 5 || e2e_fail "no socket on desk1"
e2e_wait_for_log "Listening on desk2 (10.78.2.1):4000" 5 || e2e_fail "no socket on desk2"

asked=$(phone "$phone1" ask 10.78.1.2 10.78.1.1 10.78.1.255 255.255.255.255)
expected="10.78.1.1 -> Windows here from 10.78.1.1:4000
10.78.1.255 -> Windows here from 10.78.1.1:4000
255.255.255.255 -> Windows here from 10.78.1.1:4000"
[ "$asked" = "$expected" ] || e2e_fail "phone 1 heard:
$asked"

asked=$(phone "$phone2" ask 10.78.2.2 10.78.2.255 255.255.255.255 10.78.1.1)
expected="10.78.2.255 -> Windows here from 10.78.2.1:4000
255.255.255.255 -> Windows here from 10.78.2.1:4000
10.78.1.1 -> Windows here from 10.78.1.1:4000"
[ "$asked" = "$expected" ] || e2e_fail "phone 2 heard:
$asked"

e2e_wait_for_log "Sent response to Android at: 10.78.2.2" 5 || e2e_fail "no reply logged for phone 2"
[ "$(count "Discovered Android device at: 10.78.1.2")" = 1 ] || e2e_fail "phone 1 not discovered exactly once"
[ "$(count "Discovered Android device at: 10.78.2.2")" = 1 ] || e2e_fail "phone 2 not discovered exactly once"
[ "$(count "Sent response to Android at: 10.78.1.2")" = 3 ] || e2e_fail "phone 1 not answered three times"
[ "$(count "Sent response to Android at: 10.78.2.2")" = 3 ] || e2e_fail "phone 2 not answered three times"
# Each "Discovered" line comes before the first reply to that phone.
for ip in 10.78.1.2 10.78.2.2; do
    first_discovered=$(grep -nxF "Discovered Android device at: $ip" "$E2E_TMP/desktop.log" | head -1 | cut -d: -f1)
    first_sent=$(grep -nxF "Sent response to Android at: $ip" "$E2E_TMP/desktop.log" | head -1 | cut -d: -f1)
    [ "$first_discovered" -lt "$first_sent" ] || e2e_fail "reply to $ip logged before its discovery"
done
grep -q "^Ignored self-IP\|^Error binding\|^Error sending" "$E2E_TMP/desktop.log" && e2e_fail "unexpected discovery line"

# A burst from phone 1: UDP may drop under the flood, the service must not.
burst=$(phone "$phone1" burst 10.78.1.2 10.78.1.1 10000)
# Where the rest went: datagrams the desktop's socket buffers had no room for.
dropped=$(ip netns exec "$desk" awk '/^Udp:/ {
    if (!seen++) { for (i = 1; i <= NF; i++) column[$i] = i } else print $column["RcvbufErrors"]
}' /proc/net/snmp)
echo "burst of 10000 requests: $burst; dropped at the desktop's receive buffers: $dropped"
kill -0 "$E2E_DESKTOP_PID" 2>/dev/null || e2e_fail "the service died during the burst"
asked=$(phone "$phone1" ask 10.78.1.2 10.78.1.1)
[ "$asked" = "10.78.1.1 -> Windows here from 10.78.1.1:4000" ] || e2e_fail "after the burst phone 1 heard: $asked"
reply=$(ip netns exec "$phone1" curl -s --max-time 5 -w ' %{http_code}' http://10.78.1.1:8080/)
[ "$reply" = "Route not found 404" ] || e2e_fail "after the burst GET / answered: $reply"
[ "$(count "Discovered Android device at: 10.78.1.2")" = 1 ] || e2e_fail "phone 1 recorded again during the burst"

echo "PASS: unicast, subnet and limited broadcasts answered from the right address on both networks; $burst"
