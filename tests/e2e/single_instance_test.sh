#!/usr/bin/env bash
# One Pelnor per user: a second headless start says which process runs and
# fails; a lock left by a killed run never blocks the next start.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init

desk=$(e2e_namespace desk)
e2e_start_desktop "$desk" "$binary"

status=0
second=$(ip netns exec "$desk" env -i HOME="$E2E_TMP/home" PATH="$PATH" timeout 10 "$binary" --headless 2>&1) || status=$?
[ "$status" -eq 1 ] || e2e_fail "a second start exited with $status: $second"
[ "$second" = "Pelnor already runs (process $E2E_DESKTOP_PID)" ] || e2e_fail "a second start said: $second"
kill -0 "$E2E_DESKTOP_PID" || e2e_fail "the first instance did not survive the second start"

# Killed without a chance to clean up: the next start runs all the same.
kill -KILL "$E2E_DESKTOP_PID"
wait "$E2E_DESKTOP_PID" 2>/dev/null || true
e2e_start_desktop "$desk" "$binary"
kill -TERM "$E2E_DESKTOP_PID"
wait "$E2E_DESKTOP_PID" || e2e_fail "the restarted instance did not stop cleanly"
echo "PASS: one instance per user, a stale lock never blocks"
