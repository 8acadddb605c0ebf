#!/usr/bin/env bash
# The headless service under hostile and heavy load, end to end: the binary
# in a "desk" namespace, the clients of robustness_clients.py and curl in a
# "phone" namespace. The load runs twice; the first round also proves that
#  - 300 idle connections and a client sending its header one byte a second
#    delay nobody, and the header timeout closes them all;
# and both rounds that
#  - texts and small uploads are answered promptly meanwhile;
#  - 16 concurrent uploads of awkward contents arrive byte-exact;
#  - 700 WebSocket clients connected at once are all greeted and echoed;
#  - a discovery flood of malformed datagrams is not answered and leaves the
#    responder answering;
#  - 100 uploads dropped at random points leave no temporary or partial
#    file and no descriptor behind.
# At the end the process is alive and serves, and its resident memory after
# the second round is within a tolerance of that after the first.
# Takes about a minute (the header timeout is 30 s). Run as root:
#   bash tests/e2e/robustness_test.sh build/dev/src/app/pelnor build/dev
source "$(dirname "$0")/lib.sh"
binary=$1
clients="$(cd "$(dirname "$0")" && pwd)/robustness_clients.py"
python=/usr/bin/python3
e2e_init
"$python" -c 'import requests, websockets' 2>/dev/null || e2e_skip "python3-requests and python3-websockets are needed"
command -v curl >/dev/null || e2e_skip "curl is needed"

# ServiceConfig::headerTimeout; the binary has no setting to shorten it.
header_timeout=30
# Resident memory may grow this much between the rounds (allocator caches).
rss_tolerance_kib=$((16 * 1024))

# 300 idle connections and 700 WebSocket clients at once, on both sides:
# together within the service's 1,024 connections, and from 40 crowd
# addresses, as the service allows 32 from each.
idle_count=300 ws_count=700
ulimit -n 8192 2>/dev/null || true
[ "$(ulimit -n)" -ge 4096 ] || e2e_skip "the open-file limit cannot be raised to 4096"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.79.0.1/24 "$phone" 10.79.0.2/24 desk0 wlan0
desk_ip=10.79.0.1 phone_ip=10.79.0.2
crowd=()
for i in $(seq 100 139); do
    ip -n "$phone" addr add "10.79.0.$i/24" dev wlan0
    crowd+=("10.79.0.$i")
done
e2e_start_desktop "$desk" "$binary"
pid=$E2E_DESKTOP_PID
downloads=$E2E_TMP/home/Downloads
# The loopback connection is the last descriptor the service opens by itself.
e2e_wait_for_log "Received message: Hello, WebSocket Client! by tovan" 10 || e2e_fail "no loopback connection"

client() { ip netns exec "$phone" "$python" "$clients" "$1" "$desk_ip" "${@:2}"; }
fds() { find "/proc/$pid/fd" -mindepth 1 | wc -l; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
failed_uploads() { grep -c "^Error processing file: " "$E2E_TMP/desktop.log" || true; }
leftovers() { find "$downloads" -name '.pelnor-upload-*.part' -o -name 'dropped-*'; }
# poll SECONDS COMMAND...: until COMMAND succeeds, every 0.1 s.
poll() {
    local tenths=$(($1 * 10)) i
    for ((i = 0; i < tenths; i++)); do "${@:2}" && return 0; sleep 0.1; done
    return 1
}
at_least_fds() { [ "$(fds)" -ge "$1" ]; }
settled() { [ "$(fds)" -eq "$base_fds" ] && [ -z "$(leftovers)" ]; }

base_fds=$(fds)
echo "service: pid $pid, $base_fds descriptors, $(rss_kib) KiB resident at start"

# One round of load. The first waits for the header timeout to close the
# idle connections and the slow client; the second closes them itself.
load_round() {
    local round=$1 idle_pid slow_pid
    rm -f "$E2E_TMP/idle-ready" "$E2E_TMP/release"
    if [ "$round" = 1 ]; then
        client slow --cut-after $((header_timeout - 1)) $((header_timeout + 15)) &
        slow_pid=$!
        client idle --count "$idle_count" --ready "$E2E_TMP/idle-ready" --sources "${crowd[@]}" \
            --cut-after $((header_timeout - 1)) $((header_timeout + 15)) &
    else
        client idle --count "$idle_count" --ready "$E2E_TMP/idle-ready" --sources "${crowd[@]}" \
            --release "$E2E_TMP/release" &
    fi
    idle_pid=$!
    E2E_PIDS+=("$idle_pid" "${slow_pid:-}")
    poll 20 test -e "$E2E_TMP/idle-ready" || e2e_fail "the idle connections were not opened"
    poll 10 at_least_fds $((base_fds + idle_count)) ||
        e2e_fail "the service holds $(fds) descriptors, not $idle_count more than $base_fds"
    echo "round $round: the service holds $(fds) descriptors with $idle_count idle connections open"

    # Each answer within 5 s, far below the 30 s an idle or slow peer could hold things up.
    client requests --count 40 --downloads "$downloads" --tag "r$round" --limit 5 || e2e_fail "requests failed"
    client uploads --count 16 --downloads "$downloads" --tag "r$round" || e2e_fail "concurrent uploads failed"
    client websockets --count "$ws_count" --pid "$pid" --sources "${crowd[@]}" || e2e_fail "WebSocket clients failed"
    client discovery --own "$phone_ip" --count 3000 ||
        e2e_fail "discovery flood failed"

    touch "$E2E_TMP/release"
    wait "$idle_pid" || e2e_fail "the idle connections failed"
    if [ -n "${slow_pid:-}" ]; then wait "$slow_pid" || e2e_fail "the slow client failed"; fi
    poll 10 settled || e2e_fail "after the load: $(fds) descriptors (at start $base_fds), left in Downloads: $(leftovers | head -3)"

    local failed_before started
    failed_before=$(failed_uploads)
    client drops --count 100 --tag "r$round" || e2e_fail "dropped uploads failed"
    started=$SECONDS
    poll 15 settled || e2e_fail "after the drops: $(fds) descriptors (at start $base_fds), left in Downloads: $(leftovers | head -3)"
    echo "round $round: $(($(failed_uploads) - failed_before)) drops logged as failed uploads;" \
        "back to $(fds) descriptors and no temporary or partial file within $((SECONDS - started)) s;" \
        "$(rss_kib) KiB resident"
}

SECONDS=0
load_round 1
warm_rss=$(rss_kib)
load_round 2
rss=$(rss_kib)
echo "memory: $warm_rss KiB resident after the first round, $rss KiB after the second ($(((rss - warm_rss) / 1024)) MiB more)"
# A sanitizer build keeps freed memory in quarantine, so its growth says nothing.
if [ -n "${PELNOR_SANITIZED:-}" ]; then
    echo "memory: growth not judged in a sanitizer build (freed memory is held in quarantine)"
else
    [ $((rss - warm_rss)) -le "$rss_tolerance_kib" ] || e2e_fail "resident memory grew by $((rss - warm_rss)) KiB in the second round"
fi

# Still alive and serving.
kill -0 "$pid" 2>/dev/null || e2e_fail "the service died"
reply=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' --data-binary 'still there?' "http://$desk_ip:8080/message")
[ "$reply" = "Message received 200" ] || e2e_fail "POST /message answered: $reply"
reply=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' "http://$desk_ip:8080/")
[ "$reply" = "Route not found 404" ] || e2e_fail "GET / answered: $reply"
client ask --own "$phone_ip" || e2e_fail "discovery no longer answers"
! grep -m 3 "^Unhandled error" "$E2E_TMP/desktop.log" || e2e_fail "a handler failed without an answer"

e2e_stop_desktop
echo "PASS: two rounds of load in $SECONDS s; idle, slow, dropped and flooding clients cost nothing that stayed"
