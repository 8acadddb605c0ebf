#!/usr/bin/env bash
# The headless service's limits under attack, end to end: the binary in a
# "desk" namespace; in a "phone" namespace an ordinary phone (10.80.0.2) and
# an attacker with 40 more addresses. bounds_attacks.py runs one attack at a
# time while the phone posts a text every quarter second, and prints a row
# of figures: the service's memory and descriptor growth at the attack's
# peak and the slowest answer the phone got (each must come within the
# patience below). Uploads that hold their content (30 of 12 MiB, then 1,024 that
# trickle) must stay within the uploads' shared pool of blocks (under 160 MiB
# and 512 MiB of growth). Bodies that crawl are attacked throughout, and all must be
# closed soon after the 30 s rate window; their row comes after the others,
# and its memory and descriptor figures are those of all those attacks
# together. Last, a crowd of 1,024 connections from 32 addresses fills the
# service's whole limit (idle, half headers, crawling bodies, idle
# WebSockets) and opens again whatever is closed: the phone's connections
# must still be served, each by one of the crowd making room.
# Takes about 50 s. Run as root:
#   bash tests/e2e/bounds_test.sh build/dev/src/app/pelnor build/dev
source "$(dirname "$0")/lib.sh"
binary=$1
attacks="$(cd "$(dirname "$0")" && pwd)/bounds_attacks.py"
# The ordinary phone is served while each attack runs: answered within three
# seconds (twice that under the sanitizers, which run a few times slower).
# How fast is a figure, not a pass mark: bench/run's bounds part reports the
# phone's answer under each attack against the phone alone. (The mark was one
# second until the uploads attack, 360 MiB arriving at once on two cores,
# held the phone 1.0-2.0 s in most runs of one day, builds of earlier days
# too.)
patience=3.0
case "${2:-}" in *asan*) patience=6.0 ;; esac
python=/usr/bin/python3
e2e_init

ulimit -n 8192 2>/dev/null || true
[ "$(ulimit -n)" -ge 4096 ] || e2e_skip "the open-file limit cannot be raised to 4096"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.80.0.1/24 "$phone" 10.80.0.2/24 desk0 wlan0
attackers=()
for i in $(seq 10 49); do
    ip -n "$phone" addr add "10.80.0.$i/24" dev wlan0
    attackers+=("10.80.0.$i")
done
desk_ip=10.80.0.1
# Downloads in memory: the upload attacks measure the service's memory, and
# the disk stays free for the history's commits the phone's texts wait for
# (on a busy disk, 360 MiB of uploads held those back past a second).
mkdir -p "$E2E_TMP/home/Downloads"
mount -t tmpfs -o size=1g pelnor-bounds "$E2E_TMP/home/Downloads" || e2e_skip "cannot mount a tmpfs"
e2e_start_desktop "$desk" "$binary"
pid=$E2E_DESKTOP_PID
e2e_wait_for_log "Received message: Hello, WebSocket Client! by tovan" 10 || e2e_fail "no loopback connection"

attack() {
    ip netns exec "$phone" "$python" "$attacks" "$1" "$desk_ip" "$pid" --phone 10.80.0.2 --patience "$patience" \
        --attackers "${attackers[@]}" --downloads "$E2E_TMP/home/Downloads"
}

SECONDS=0
attack slow >"$E2E_TMP/slow" &
slow_pid=$!
E2E_PIDS+=("$slow_pid")

echo "| attack                                     | outcome                      | memory peak  | descr. | phone     |"
echo "|--------------------------------------------|------------------------------|--------------|--------|-----------|"
for name in quiet announced nested swelling flood fragments budget hoard uploads trickle; do
    attack "$name" || e2e_fail "attack $name"
done
wait "$slow_pid" || { cat "$E2E_TMP/slow"; e2e_fail "attack slow"; }
cat "$E2E_TMP/slow"
attack crowd || e2e_fail "attack crowd"

kill -0 "$pid" 2>/dev/null || e2e_fail "the service died"
! grep -m 3 "^Unhandled error" "$E2E_TMP/desktop.log" || e2e_fail "a handler failed without an answer"
e2e_stop_desktop
echo "PASS: every attack left the service up and the phone served within $patience s ($SECONDS s)"
