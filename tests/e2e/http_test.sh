#!/usr/bin/env bash
# The headless binary in its own namespace, reached by curl from a phone's.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.77.0.1/24 "$phone" 10.77.0.2/24 desk0 phone0
e2e_start_desktop "$desk" "$binary"
e2e_wait_for_log "Available on: desk0 - 10.77.0.1" 5

reply=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' http://10.77.0.1:8080/)
[ "$reply" = "Route not found 404" ] || e2e_fail "GET / answered: $reply"

# SIGTERM stops the headless service cleanly.
e2e_stop_desktop
echo "PASS: headless service reached from another namespace, stopped by SIGTERM"
