#!/usr/bin/env bash
# The real window used with the keyboard only: a phone sends a text, a file
# and a file offer; key presses (xdotool, on a virtual display) switch tabs,
# copy the text, delete the file and accept the offer, and each outcome is
# checked where a user would see it: the clipboard, the Downloads folder, the
# phone's answer.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init
command -v xdotool >/dev/null && command -v xclip >/dev/null || e2e_skip "xdotool or xclip is not installed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.77.7.1/24 "$phone" 10.77.7.2/24 desk0 phone0
e2e_window_session "$desk"
e2e_receive_unpaired
e2e_start_window "$binary"

phone_curl() { ip netns exec "$phone" curl -s --max-time 30 "$@"; }
keys() { e2e_in_window_session xdotool key --delay 80 "$@"; }

reply=$(phone_curl --data-binary 'hello from the phone' http://10.77.7.1:8080/message)
[ "$reply" = "Message received" ] || e2e_fail "POST /message answered: $reply"
printf 'to be deleted' >"$E2E_TMP/doomed.txt"
reply=$(phone_curl -F "file=@$E2E_TMP/doomed.txt" http://10.77.7.1:8080/file)
[ "$reply" = "File received successfully" ] || e2e_fail "POST /file answered: $reply"
downloaded="$E2E_TMP/home/Downloads/doomed.txt"
[ -f "$downloaded" ] || e2e_fail "the upload was not saved"

# Windows come and go while the toolkit starts: a search can fail on one that just went.
window=""
for _ in $(seq 100); do
    window=$(e2e_in_window_session xdotool search --onlyvisible --name '^Pelnor$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || e2e_fail "no window named Pelnor on the display"
e2e_in_window_session xdotool windowfocus --sync "$window"

# Ctrl+2: the Messages tab, its list takes the keys; Ctrl+C copies the first row.
# Pressed again while the clipboard stays empty: on a loaded machine the
# first presses can arrive before the window shows the row.
for _ in $(seq 5); do
    keys ctrl+2 ctrl+c
    for _ in $(seq 20); do
        copied=$(e2e_in_window_session timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
        [ "$copied" = "hello from the phone" ] && break 2
        sleep 0.1
    done
done
[ "$copied" = "hello from the phone" ] || e2e_fail "the clipboard holds: $copied"

# Ctrl+3: the Files tab; Delete asks, Enter confirms.
keys ctrl+3 Delete
sleep 0.5
keys Return
for _ in $(seq 50); do [ -e "$downloaded" ] || break; sleep 0.1; done
[ ! -e "$downloaded" ] || e2e_fail "Delete and Enter left the file in Downloads"

# An offer: Ctrl+A selects every file, Enter asks, Enter confirms. The keys
# are pressed again until the phone has its answer, in case the first ones
# came before the dialog opened.
offer='{"android_name": "Pixel", "file_list_for_accept": [{"name": "a.jpg", "size": 1, "type": "image/jpeg"}]}'
phone_curl -H 'Content-Type: application/json' --data-binary "$offer" \
    http://10.77.7.1:8080/send_file_accept_notification >"$E2E_TMP/offer-answer" &
offer_pid=$!
for _ in $(seq 10); do
    sleep 1
    kill -0 "$offer_pid" 2>/dev/null || break
    keys ctrl+a Return
    sleep 0.5
    keys Return
done
wait "$offer_pid" || e2e_fail "the offer's request failed"
answer=$(cat "$E2E_TMP/offer-answer")
[ "$answer" = '{"status": "success"}' ] || e2e_fail "the offer was answered: $answer"

kill -0 "$E2E_DESKTOP_PID" || e2e_fail "the window did not survive"
echo "PASS: tabs, copy, delete and an offer's acceptance with the keyboard alone"
