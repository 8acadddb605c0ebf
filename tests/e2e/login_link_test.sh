#!/usr/bin/env bash
# Login links to the desktop page from the command line: --print-login-link
# and --open ask the running Pelnor over its channel beside the instance
# lock, headless or window, from either program; with nothing running,
# --print-login-link fails and --open starts the service and opens the page.
# A stand-in xdg-open early on PATH notes what it was asked to open.
# Arguments: pelnor, the build directory (pelnor-service is taken from it).
source "$(dirname "$0")/lib.sh"
binary=$1
build=$(cd "$2" && pwd)
service="$build/src/service/pelnor-service"
e2e_init

desk=$(e2e_namespace desk)
mkdir -p "$E2E_TMP/bin" "$E2E_TMP/home"
cat >"$E2E_TMP/bin/xdg-open" <<EOF2
#!/bin/sh
printf '%s\n' "\$*" >>"$E2E_TMP/opened"
EOF2
chmod +x "$E2E_TMP/bin/xdg-open"
in_desk() { ip netns exec "$desk" env -i HOME="$E2E_TMP/home" PATH="$E2E_TMP/bin:$PATH" timeout 30 "$@"; }
link_shape='^http://127\.0\.0\.1:8081/login\?code=[0-9a-f]{32}$'
check_link() { [[ $2 =~ $link_shape ]] || e2e_fail "$1 gave: '$2'"; }
# opened_link N: the Nth address the stand-in opened, once it has.
opened_link() {
    local i
    for ((i = 0; i < 200; i++)); do
        [ "$(wc -l <"$E2E_TMP/opened" 2>/dev/null || echo 0)" -ge "$1" ] && { sed -n "$1p" "$E2E_TMP/opened"; return; }
        sleep 0.05
    done
    e2e_fail "nothing was opened (wanted $1 addresses): $(cat "$E2E_TMP/opened" 2>/dev/null)"
}

# Nothing runs: --print-login-link starts nothing, prints nothing and fails.
status=0
out=$(in_desk "$service" --print-login-link 2>"$E2E_TMP/err") || status=$?
[ "$status" -eq 1 ] && [ -z "$out" ] || e2e_fail "--print-login-link with nothing running: $status '$out'"
[ "$(cat "$E2E_TMP/err")" = "Pelnor is not running" ] || e2e_fail "it said: $(cat "$E2E_TMP/err")"
[ ! -e "$E2E_TMP/home/.cache/pelnor/instance.socket" ] || e2e_fail "something listens after --print-login-link"

e2e_start_desktop "$desk" "$service"
[ "$(stat -c %a "$E2E_TMP/home/.cache/pelnor")" = 700 ] || e2e_fail "the instance folder is not the user's alone"
[ "$(stat -c %a "$E2E_TMP/home/.cache/pelnor/instance.socket")" = 600 ] || e2e_fail "the socket is not the user's alone"

first=$(in_desk "$service" --print-login-link) || e2e_fail "--print-login-link failed"
check_link "--print-login-link" "$first"
second=$(in_desk "$service" --print-login-link) || e2e_fail "a second --print-login-link failed"
check_link "a second --print-login-link" "$second"
[ "$first" != "$second" ] || e2e_fail "two requests gave the same code"
# pelnor asks the same service (no display here: its headless side).
third=$(in_desk "$binary" --print-login-link) || e2e_fail "pelnor --print-login-link failed"
check_link "pelnor --print-login-link" "$third"

in_desk "$service" --open || e2e_fail "--open failed"
opened=$(opened_link 1)
check_link "--open" "$opened"
[ "$opened" != "$first" ] && [ "$opened" != "$third" ] || e2e_fail "--open opened a code given before"

# A plain second start is refused as ever.
status=0
in_desk "$service" 2>/dev/null || status=$?
[ "$status" -eq 1 ] || e2e_fail "a second start exited with $status"
e2e_stop_desktop

# Nothing runs: --open starts the service, which opens the page once it is up
# and answers later launches.
: >"$E2E_TMP/desktop.log"
ip netns exec "$desk" env -i HOME="$E2E_TMP/home" PATH="$E2E_TMP/bin:$PATH" "$service" --open 2>>"$E2E_TMP/desktop.log" &
E2E_DESKTOP_PID=$!
E2E_PIDS+=("$E2E_DESKTOP_PID")
e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 10 || e2e_fail "--open did not start the service"
check_link "the started service's --open" "$(opened_link 2)"
check_link "--print-login-link to the started service" "$(in_desk "$service" --print-login-link)"
e2e_stop_desktop

# The window answers on the same channel: its own launches and the service's.
if command -v Xvfb >/dev/null && command -v dbus-daemon >/dev/null; then
    # What runs in the window's session is a child of the job $! names: the
    # lock's holder is the program itself.
    holder() { cat "$E2E_TMP/runtime/pelnor/instance.lock"; }
    stop_holder() {
        kill -TERM "$(holder)"
        wait "$E2E_DESKTOP_PID" || true
    }
    e2e_window_session "$desk"
    e2e_start_window "$binary"
    check_link "pelnor --print-login-link to the window" \
        "$(e2e_in_window_session timeout 30 "$binary" --print-login-link)"
    check_link "pelnor-service --print-login-link to the window" \
        "$(e2e_in_window_session timeout 30 "$service" --print-login-link)"
    e2e_in_window_session env PATH="$E2E_TMP/bin:$PATH" timeout 30 "$binary" --open || e2e_fail "--open to the window failed"
    check_link "--open to the window" "$(opened_link 3)"
    e2e_in_window_session timeout 30 "$binary" || e2e_fail "a second window launch did not bring the first forward"
    status=0
    e2e_in_window_session timeout 30 "$service" 2>/dev/null || status=$?
    [ "$status" -eq 1 ] || e2e_fail "pelnor-service beside the window exited with $status"
    stop_holder

    # A window launch beside the headless service has nothing to bring forward.
    : >"$E2E_TMP/desktop.log"
    e2e_in_window_session "$service" 2>>"$E2E_TMP/desktop.log" &
    E2E_DESKTOP_PID=$!
    E2E_PIDS+=("$E2E_DESKTOP_PID")
    e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 10 || e2e_fail "the service did not start"
    check_link "pelnor (window) --print-login-link to the service" \
        "$(e2e_in_window_session timeout 30 "$binary" --print-login-link)"
    status=0
    said=$(e2e_in_window_session env QT_QPA_PLATFORM=xcb timeout 30 "$binary" 2>&1) || status=$?
    [ "$status" -eq 1 ] && [ "$said" = "Pelnor already runs (process $(holder))" ] ||
        e2e_fail "a window launch beside the service: $status '$said'"
    stop_holder
    echo "PASS: login links from both programs to the service and the window; --open starts one when none runs"
else
    echo "PASS: login links from both programs to the service; --open starts one when none runs (no display for the window's part)"
fi
