#!/usr/bin/env bash
# The history of the headless service in its own namespace, with a phone in
# another: what arrives is kept with its sender across a restart; a kill -9
# right after a burst of texts, or in the middle of one, leaves a database
# that opens whole and holds every text that was answered; an unreadable
# database is moved aside and the service (headless, then the window
# offscreen) starts with a fresh one.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.79.0.1/24 "$phone" 10.79.0.2/24 desk0 phone0

db="$E2E_TMP/home/.local/share/pelnor/history.sqlite3"

# query SQL: one value per line, read by another process as a later start would.
query() { python3 -c 'import sqlite3, sys
for row in sqlite3.connect(sys.argv[1]).execute(sys.argv[2]): print("|".join(map(str, row)))' "$db" "$1"; }

send() {
    local reply
    reply=$(ip netns exec "$phone" curl -s --max-time 5 --data-binary "$1" -H 'Content-Type: text/plain' \
        http://10.79.0.1:8080/message)
    [ "$reply" = "Message received" ] || e2e_fail "message $1 answered: $reply"
}

# 1. Kept across a restart, with the sender's address.
e2e_receive_unpaired
e2e_start_desktop "$desk" "$binary"
send "before restart"
head -c 1000 /dev/urandom >"$E2E_TMP/photo.jpg"
reply=$(ip netns exec "$phone" curl -s --max-time 10 -F "file=@$E2E_TMP/photo.jpg" http://10.79.0.1:8080/file)
[ "$reply" = "File received successfully" ] || e2e_fail "upload answered: $reply"
e2e_stop_desktop
e2e_start_desktop "$desk" "$binary"
send "after restart"
e2e_stop_desktop
expected="before restart|10.79.0.2
Received file: photo.jpg (1000 B)|10.79.0.2
after restart|10.79.0.2"
got=$(query "SELECT preview || rest, sender FROM messages ORDER BY id")
[ "$got" = "$expected" ] || e2e_fail "messages after a restart: $got"
got=$(query "SELECT name, path, sender FROM files")
[ "$got" = "photo.jpg|$E2E_TMP/home/Downloads/photo.jpg|10.79.0.2" ] || e2e_fail "files after a restart: $got"

# 2. kill -9 right after a burst of texts from eight senders at once: the
# sender kills the service the moment the text numbered KILL_AT is answered
# (the last one, or one in the middle while the others are still sending).
# Every text that was answered is there after the restart.
cat >"$E2E_TMP/burst.py" <<'EOF'
import os, signal, sys, threading, requests
pid, prefix, total, kill_at, out = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
lock = threading.Lock()
acked = []
def send(first):
    session = requests.Session()
    for i in range(first, total, 8):
        try:
            reply = session.post("http://10.79.0.1:8080/message", data=f"{prefix} {i}".encode(),
                                 headers={"Content-Type": "text/plain"}, timeout=5)
        except requests.RequestException:
            return
        if reply.status_code != 200 or reply.text != "Message received":
            return
        with lock:
            acked.append(i)
            if len(acked) == kill_at:
                os.kill(pid, signal.SIGKILL)
senders = [threading.Thread(target=send, args=(k,)) for k in range(8)]
for s in senders: s.start()
for s in senders: s.join()
with open(out, "w") as f:
    f.write("".join(f"{prefix} {i}\n" for i in sorted(acked)))
EOF
burst() {
    local prefix=$1 total=$2 kill_at=$3 answered kept missing
    e2e_start_desktop "$desk" "$binary"
    ip netns exec "$phone" python3 "$E2E_TMP/burst.py" "$E2E_DESKTOP_PID" "$prefix" "$total" "$kill_at" \
        "$E2E_TMP/acked"
    wait "$E2E_DESKTOP_PID" 2>/dev/null || true
    [ "$(query "PRAGMA integrity_check")" = "ok" ] || e2e_fail "the database is damaged after kill -9 ($prefix)"
    answered=$(wc -l <"$E2E_TMP/acked")
    [ "$answered" -ge "$kill_at" ] || e2e_fail "only $answered texts were answered before the kill ($prefix)"
    query "SELECT preview FROM messages WHERE preview LIKE '$prefix %'" | sort >"$E2E_TMP/kept"
    missing=$(sort "$E2E_TMP/acked" | comm -23 - "$E2E_TMP/kept" | wc -l)
    kept=$(wc -l <"$E2E_TMP/kept")
    [ "$missing" -eq 0 ] || e2e_fail "after kill -9, $missing of the $answered answered texts are missing ($prefix)"
    echo "kill -9 after $answered answered texts ($prefix): $kept kept"
}
burst after-last 500 500
burst mid-burst 500 250
e2e_start_desktop "$desk" "$binary"
grep -q "unreadable" "$E2E_TMP/desktop.log" && e2e_fail "the database was not reopened after kill -9"
e2e_stop_desktop

# 3. An unreadable database is moved aside; the service starts with a fresh one.
printf 'not a database %.0s' {1..500} >"$db"
rm -f "$db-wal" "$db-shm"
e2e_start_desktop "$desk" "$binary"
grep -q "is unreadable .* moved to $db.unreadable-" "$E2E_TMP/desktop.log" || e2e_fail "no log line for the moved database"
send "fresh start"
e2e_stop_desktop
[ "$(query "SELECT preview || rest FROM messages")" = "fresh start" ] || e2e_fail "the fresh database does not hold the new text"
ls "$db".unreadable-* >/dev/null || e2e_fail "the unreadable database is gone"

# 4. The window (offscreen) over an unreadable database: it opens all the
# same, and what arrives is kept.
rm -f "$db".unreadable-*
printf 'not a database %.0s' {1..500} >"$db"
mkdir -p "$E2E_TMP/runtime" && chmod 700 "$E2E_TMP/runtime"
: >"$E2E_TMP/desktop.log"
ip netns exec "$desk" env -i HOME="$E2E_TMP/home" PATH="$PATH" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
    QT_QPA_PLATFORM=offscreen "$binary" 2>>"$E2E_TMP/desktop.log" &
E2E_DESKTOP_PID=$!
E2E_PIDS+=("$E2E_DESKTOP_PID")
e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 20
grep -q "is unreadable .* moved to $db.unreadable-" "$E2E_TMP/desktop.log" || e2e_fail "no log line for the moved database"
send "to the window"
sleep 1
kill -0 "$E2E_DESKTOP_PID" 2>/dev/null || e2e_fail "the window ended by itself"
[ "$(query "SELECT preview || rest FROM messages")" = "to the window" ] || e2e_fail "the window's service did not keep the text"
kill -TERM "$E2E_DESKTOP_PID"
wait "$E2E_DESKTOP_PID" 2>/dev/null || true

echo "PASS: history kept across restarts and kill -9 (every answered text), unreadable database moved aside (headless and window)"
