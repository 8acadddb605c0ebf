# Shared pieces of the end-to-end tests: a "desktop" network namespace that
# runs the pelnor binary and "phone" namespaces joined to it by veth pairs.
# Source it; call e2e_init first. Everything is removed on exit.

set -euo pipefail

E2E_ID="pe$$"
E2E_NAMESPACES=()
E2E_PIDS=()
E2E_TMP=""

e2e_skip() { echo "SKIP: $*"; exit 77; }

# Skips unless headless Chromium can be driven from Python (browser_client.py).
e2e_need_browser() {
    [ -x /usr/bin/chromium ] && [ -x /usr/bin/chromedriver ] || e2e_skip "chromium and chromium-driver are needed"
    /usr/bin/python3 -c 'import selenium' 2>/dev/null || e2e_skip "python3-selenium is needed"
}

e2e_cleanup() {
    local pid ns
    for pid in "${E2E_PIDS[@]:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
    # e2e_namespace usually runs in a command substitution: its names come back through this file.
    if [ -n "$E2E_TMP" ] && [ -f "$E2E_TMP/namespaces" ]; then
        while read -r ns; do E2E_NAMESPACES+=("$ns"); done <"$E2E_TMP/namespaces"
    fi
    # What a test started inside a namespace (a display, a bus and what they launched) ends with it.
    for ns in "${E2E_NAMESPACES[@]:-}"; do
        [ -n "$ns" ] || continue
        ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null || true
        ip netns del "$ns" 2>/dev/null || true
    done
    # File systems a test mounted in its folder go before the folder does.
    if [ -n "$E2E_TMP" ]; then
        awk -v tmp="$E2E_TMP/" 'index($2, tmp) == 1 { print $2 }' /proc/mounts | sort -r | xargs -r -n1 umount -l
        rm -rf "$E2E_TMP"
    fi
    return 0
}

# e2e_init: checks that namespaces can be made here, prepares a temp dir.
e2e_init() {
    [ "$(id -u)" -eq 0 ] || e2e_skip "end-to-end tests need root to create network namespaces"
    command -v ip >/dev/null || e2e_skip "iproute2 is not installed"
    trap e2e_cleanup EXIT
    ip netns add "${E2E_ID}-probe" 2>/dev/null || e2e_skip "network namespaces cannot be created on this machine"
    ip netns del "${E2E_ID}-probe"
    E2E_TMP=$(mktemp -d)
}

# e2e_namespace NAME: a namespace with its loopback up; prints its full name.
e2e_namespace() {
    local ns="${E2E_ID}-$1"
    ip netns add "$ns"
    E2E_NAMESPACES+=("$ns")
    echo "$ns" >>"$E2E_TMP/namespaces"
    ip -n "$ns" link set lo up
    echo "$ns"
}

# e2e_link NS_A ADDR_A/PREFIX NS_B ADDR_B/PREFIX [IFNAME_A] [IFNAME_B]: a veth pair.
e2e_link() {
    local a=$1 addr_a=$2 b=$3 addr_b=$4 if_a=${5:-veth-$RANDOM} if_b=${6:-veth-$RANDOM}
    ip link add "$if_a" netns "$a" type veth peer name "$if_b" netns "$b"
    ip -n "$a" addr add "$addr_a" broadcast + dev "$if_a"
    ip -n "$b" addr add "$addr_b" broadcast + dev "$if_b"
    ip -n "$a" link set "$if_a" up
    ip -n "$b" link set "$if_b" up
}

# e2e_receive_unpaired: the user's settings take what a phone that is not
# paired sends without asking, as an upgraded Pelnor does; for the tests of
# everything but that question.
e2e_receive_unpaired() {
    mkdir -p "$E2E_TMP/home/.config/pelnor"
    printf '[General]\nunpairedSenders=receive\n' >"$E2E_TMP/home/.config/pelnor/pelnor.conf"
}

# e2e_start_desktop NS BINARY: runs "BINARY --headless" in NS with a fresh
# HOME; its standard error goes to $E2E_TMP/desktop.log. Waits for the HTTP
# service to come up.
e2e_start_desktop() {
    local ns=$1 binary=$2
    mkdir -p "$E2E_TMP/home"
    # Emptied here, not by the background job's redirection, which may come
    # after the wait below has read an earlier run's lines.
    : >"$E2E_TMP/desktop.log"
    ip netns exec "$ns" env -i HOME="$E2E_TMP/home" PATH="$PATH" "$binary" --headless \
        2>>"$E2E_TMP/desktop.log" &
    E2E_DESKTOP_PID=$!
    E2E_PIDS+=("$E2E_DESKTOP_PID")
    e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 10
}

# e2e_window_session NS: a virtual display and a session bus of their own,
# both inside NS; e2e_in_window_session runs a command there (same namespace,
# display, bus). e2e_start_window BINARY then runs BINARY with its window in
# that session, accessibility on; standard error goes to $E2E_TMP/desktop.log.
# Waits for the HTTP service.
e2e_window_session() {
    local ns=$1 i
    command -v Xvfb >/dev/null && command -v dbus-daemon >/dev/null || e2e_skip "Xvfb or dbus is not installed"
    mkdir -p "$E2E_TMP/home" "$E2E_TMP/runtime"
    chmod 700 "$E2E_TMP/runtime"
    E2E_WINDOW_NS=$ns
    ip netns exec "$ns" Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp 2>"$E2E_TMP/xvfb.log" &
    E2E_PIDS+=("$!")
    E2E_BUS=$(ip netns exec "$ns" env -i HOME="$E2E_TMP/home" PATH="$PATH" dbus-daemon --session --fork --print-address=1)
    for ((i = 0; i < 100; i++)); do
        e2e_in_window_session xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    e2e_fail "the virtual display did not start: $(cat "$E2E_TMP/xvfb.log")"
}

e2e_start_window() {
    local binary=$1
    : >"$E2E_TMP/desktop.log"
    e2e_in_window_session env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$binary" \
        2>>"$E2E_TMP/desktop.log" &
    E2E_DESKTOP_PID=$!
    E2E_PIDS+=("$E2E_DESKTOP_PID")
    e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 10
}

e2e_in_window_session() {
    ip netns exec "$E2E_WINDOW_NS" env -i HOME="$E2E_TMP/home" PATH="$PATH" DISPLAY=:7 \
        DBUS_SESSION_BUS_ADDRESS="$E2E_BUS" XDG_RUNTIME_DIR="$E2E_TMP/runtime" "$@"
}

# e2e_wait_for_log LINE SECONDS: waits until the desktop log holds LINE.
e2e_wait_for_log() {
    local line=$1 seconds=$2 i
    for ((i = 0; i < seconds * 20; i++)); do
        grep -qxF -- "$line" "$E2E_TMP/desktop.log" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "FAIL: the desktop never logged: $line"; echo "--- desktop log:"; cat "$E2E_TMP/desktop.log"
    return 1
}

# e2e_stop_desktop: SIGTERM must end the headless service with status 0.
e2e_stop_desktop() {
    local status=0
    kill -TERM "$E2E_DESKTOP_PID"
    wait "$E2E_DESKTOP_PID" || status=$?
    [ "$status" -eq 0 ] || e2e_fail "pelnor --headless exited with $status after SIGTERM"
}

e2e_fail() { echo "FAIL: $*"; [ -f "$E2E_TMP/desktop.log" ] && { echo "--- desktop log:"; cat "$E2E_TMP/desktop.log"; }; exit 1; }
