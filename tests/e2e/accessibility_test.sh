#!/usr/bin/env bash
# The real window as a screen reader sees it: its accessibility tree read over
# AT-SPI on the window's own session bus. A message bar is announced (the one
# saying an unreadable history was moved aside), every control on screen has
# a name (the tabs with their counts), and while a file arrives the transfer
# panel is a progress bar with its value and the speed.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_skip "python3-pyatspi is not installed"
[ -x /usr/libexec/at-spi-bus-launcher ] || e2e_skip "at-spi2-core is not installed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.77.8.1/24 "$phone" 10.77.8.2/24 desk0 phone0
e2e_window_session "$desk"
mkdir -p "$E2E_TMP/home/.local/share/pelnor"
printf 'not a database at all' >"$E2E_TMP/home/.local/share/pelnor/history.sqlite3"
e2e_receive_unpaired
e2e_start_window "$binary"

tree() { e2e_in_window_session timeout 60 /usr/bin/python3 "$(dirname "$0")/accessibility_tree.py" "$@"; }

# The bar shows for 4 s; a sanitizer build answers the first walk too slowly to be sure of it.
if [ -z "${PELNOR_SANITIZED:-}" ]; then
    out=$(tree alert "The history could not be read; a new one was started. The old file: " 2>&1) || e2e_fail "$out"
    echo "$out"
fi

reply=$(ip netns exec "$phone" curl -s --max-time 10 --data-binary 'hello' http://10.77.8.1:8080/message)
[ "$reply" = "Message received" ] || e2e_fail "POST /message answered: $reply"
printf 'small' >"$E2E_TMP/small.txt"
reply=$(ip netns exec "$phone" curl -s --max-time 10 -F "file=@$E2E_TMP/small.txt" http://10.77.8.1:8080/file)
[ "$reply" = "File received successfully" ] || e2e_fail "POST /file answered: $reply"
# "Received file: ..." is a message too.
out=$(tree names 2>&1) || true
case "$out" in *"named controls:"*"Files, 1"*"Messages, 2"*) ;; *) e2e_fail "the tree's names: $out" ;; esac

# A file sent slowly enough to be seen arriving.
head -c $((6 * 1024 * 1024)) /dev/urandom >"$E2E_TMP/video.bin"
ip netns exec "$phone" curl -s --max-time 60 --limit-rate 600K -F "file=@$E2E_TMP/video.bin" \
    http://10.77.8.1:8080/file >"$E2E_TMP/upload-answer" &
upload=$!
out=$(tree progress 2>&1) || e2e_fail "$out"
echo "$out"
case "$out" in *"progress bar: Receiving video.bin, "*"%, value "*", Speed: "*) ;; *) e2e_fail "the progress bar: $out" ;; esac
wait "$upload" || e2e_fail "the slow upload failed"
[ "$(cat "$E2E_TMP/upload-answer")" = "File received successfully" ] || e2e_fail "the slow upload was answered: $(cat "$E2E_TMP/upload-answer")"
cmp -s "$E2E_TMP/video.bin" "$E2E_TMP/home/Downloads/video.bin" || e2e_fail "the slow upload arrived damaged"
echo "PASS: a message bar announced, every control named, the transfer read as a progress bar"
