#!/usr/bin/env bash
# On a desktop with a tray: the window registers its icon, closing the window
# (Ctrl+W) hides it, once with a notice, while the service goes on receiving;
# the icon's tool tip names the file arriving, and a click on the icon brings
# the window back.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
/usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null || e2e_skip "python3-gi is not installed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.77.9.1/24 "$phone" 10.77.9.2/24 desk0 phone0
e2e_window_session "$desk"

host() { e2e_in_window_session timeout 20 /usr/bin/python3 "$(dirname "$0")/tray_host.py" "$@"; }
visible_window() { e2e_in_window_session xdotool search --onlyvisible --name '^Pelnor$' 2>/dev/null | head -1; }
wait_until() {  # up to 15 s
    local i
    for ((i = 0; i < 150; i++)); do "$@" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}

e2e_in_window_session /usr/bin/python3 "$(dirname "$0")/tray_host.py" serve "$E2E_TMP/items" >"$E2E_TMP/host.log" 2>&1 &
E2E_PIDS+=("$!")
wait_until grep -q "tray host ready" "$E2E_TMP/host.log" || e2e_fail "the tray host did not start: $(cat "$E2E_TMP/host.log")"

e2e_receive_unpaired
e2e_start_window "$binary"
wait_until test -s "$E2E_TMP/items" || e2e_fail "the window registered no tray icon"
icon=$(head -1 "$E2E_TMP/items")
wait_until test -n "$(visible_window)" || e2e_fail "the window never showed"
[ "$(host tooltip "$icon")" = "Pelnor — ready" ] || e2e_fail "the tool tip says: $(host tooltip "$icon")"

# A window that has just shown may not take keys yet (a loaded machine): the
# key goes again until the window hides, a few times at most.
hidden=""
for _ in 1 2 3 4 5; do
    window=$(visible_window)
    [ -n "$window" ] || { hidden=1; break; }
    e2e_in_window_session xdotool windowfocus --sync "$window" 2>/dev/null || true
    e2e_in_window_session xdotool key ctrl+w
    for ((i = 0; i < 30; i++)); do [ -z "$(visible_window)" ] && { hidden=1; break 2; }; sleep 0.1; done
done
[ -n "$hidden" ] || e2e_fail "Ctrl+W did not hide the window"
kill -0 "$E2E_DESKTOP_PID" || e2e_fail "closing the window ended Pelnor"
# The first time, the icon asks for attention with the notice (for a while).
[ "$(host tooltip "$icon")" = "Pelnor keeps running" ] || e2e_fail "no notice on hiding: $(host tooltip "$icon")"
active() { [ "$(host status "$icon")" = "Active" ]; }
wait_until active || e2e_fail "the icon never stopped asking for attention"

# Hidden, it goes on receiving; the tool tip follows the transfer.
head -c $((4 * 1024 * 1024)) /dev/urandom >"$E2E_TMP/video.bin"
ip netns exec "$phone" curl -s --max-time 60 --limit-rate 500K -F "file=@$E2E_TMP/video.bin" \
    http://10.77.9.1:8080/file >"$E2E_TMP/upload-answer" &
upload=$!
receiving() { case "$(host tooltip "$icon")" in "Pelnor — receiving video.bin "*%) return 0 ;; *) return 1 ;; esac; }
wait_until receiving || e2e_fail "while a file arrived the tool tip said: $(host tooltip "$icon")"
wait "$upload" || e2e_fail "the upload failed"
[ "$(cat "$E2E_TMP/upload-answer")" = "File received successfully" ] || e2e_fail "the upload was answered: $(cat "$E2E_TMP/upload-answer")"
cmp -s "$E2E_TMP/video.bin" "$E2E_TMP/home/Downloads/video.bin" || e2e_fail "the file arrived damaged"

host activate "$icon"
wait_until test -n "$(visible_window)" || e2e_fail "a click on the icon did not bring the window back"
echo "PASS: closed into the tray, received while hidden, back on a click"
