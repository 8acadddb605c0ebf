#!/usr/bin/env bash
# Pelnor.exe under wine64 on a display of its own, in a desktop namespace
# with a phone in another: its window opens through Edge (a stand-in that
# records what it was asked to open) with a fresh login link; the tray icon
# is in Wine's notification area; an upload lands byte for byte and the page
# (Chromium through that link) lists it; a second start shows the window and
# ends with 0; the page's Choose Files opens the system's chooser and shares
# what is picked; the tray's start-at-login item writes and removes the Run
# value, and so does the page's switch; a folder changed in the page waits for
# the next start, which Restart Now brings (the program ends with 0 and
# starts again with its window); Quit ends the program with 0; the next
# start, in the tray only, still lists the file.
# Arguments: pelnor-service.exe (unused: Pelnor.exe is beside it in the build), the build directory.
source "$(dirname "$0")/lib.sh"
build=$(cd "$2" && pwd)
app="$build/src/windows_app/Pelnor.exe"
e2e_init
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine" ] || e2e_skip "wine64 is not installed"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
command -v Xvfb >/dev/null || e2e_skip "Xvfb is needed for the tray"
e2e_need_browser

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all
bash "$(dirname "$0")/../windows/wine_prefix.sh" "$build"
# Wine's server has to start inside the desktop's namespace (it makes the sockets).
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true

display=""
for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }; done
[ -n "$display" ] || e2e_fail "no free display"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
E2E_PIDS+=("$!")

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.79.2.1/24 "$phone" 10.79.2.2/24 eth0 wlan0

user=$(id -un)
downloads="$WINEPREFIX/drive_c/users/$user/Downloads"
local_data="$WINEPREFIX/drive_c/users/$user/AppData/Local"
profile="$WINEPREFIX/drive_c/users/$user"
# The settings a run before changed from the page (the folder of received files) go too.
rm -rf "$downloads" "$local_data/pelnor" "$local_data/Pelnor" "$profile/.config/pelnor" "$profile/Received"
# What a phone that is not paired sends is received without asking, as an upgraded install does.
mkdir -p "$profile/.config/pelnor"
printf '[General]\nunpairedSenders=receive\n' >"$profile/.config/pelnor/pelnor.conf"
opened="$E2E_TMP/opened"
ln -s "$local_data/Pelnor/pelnor.log" "$E2E_TMP/desktop.log"  # shown when the test fails
: >"$opened"
in_desk() {
    ip netns exec "$desk" env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all HOME="$build/wine-home" PATH="$PATH" \
        DISPLAY="$display" PELNOR_BROWSER_RECORD="Z:$opened" "$@"
}
tray() { in_desk "$wine" "$build/tests/tray_menu.exe" "$1"; }
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
edge_key='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\msedge.exe'

# "Edge": the stand-in, found where Windows finds Edge.
mkdir -p "$WINEPREFIX/drive_c/pelnor-test"
cp "$build/tests/stand_in_browser.exe" "$WINEPREFIX/drive_c/pelnor-test/msedge.exe"
in_desk "$wine" reg add "$edge_key" /ve /d 'C:\pelnor-test\msedge.exe' /f >/dev/null 2>&1
finish() {
    in_desk "$wine" reg delete "$edge_key" /f >/dev/null 2>&1 || true
    in_desk "$wine" reg delete "$run_key" /v Pelnor /f >/dev/null 2>&1 || true
    "$wineserver" -k 2>/dev/null || true
    # The prefix is shared: the next test finds the default settings.
    rm -rf "$profile/.config/pelnor" "$profile/Received"
    e2e_cleanup
}
trap finish EXIT

opened_count() { grep -c . "$opened" || true; }
# Waits until Edge was asked to open more than $1 windows; prints the newest link.
next_link() {
    local before=$1 deadline=$((SECONDS + ${2:-20}))
    while [ "$(opened_count)" -le "$before" ]; do
        [ $SECONDS -lt $deadline ] || e2e_fail "no window was opened (opened: $(cat "$opened"))"
        sleep 0.2
    done
    local line
    line=$(tail -1 "$opened" | tr -d '\r')
    [[ $line =~ ^--app=\"(http://127\.0\.0\.1:8081/login\?code=[0-9a-f]{32}(#[a-z]+)?)\"$ ]] ||
        e2e_fail "Edge was asked to open: $line"
    echo "${BASH_REMATCH[1]}"
}
start_app() {
    in_desk "$wine" "$app" "$@" &
    app_pid=$!
    E2E_PIDS+=("$app_pid")
    local deadline=$((SECONDS + 60))  # Wine's first start in a namespace takes a while
    until tray check; do
        [ $SECONDS -lt $deadline ] || e2e_fail "the tray icon was not shown"
        sleep 0.5
    done
}
quit_app() {
    tray quit || e2e_fail "the tray's Quit could not be chosen"
    local status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || e2e_fail "Pelnor.exe ended with $status after Quit"
}
# The page through `link` in Chromium on the desk (windows_app_page.py): it
# lists `name` in its Files tab; its settings dialog does `what`.
page_client="$(cd "$(dirname "$0")" && pwd)/windows_app_page.py"
page_lists() { ip netns exec "$desk" /usr/bin/python3 "$page_client" "$1" lists "$2" || e2e_fail "the page did not list $2 ($3)"; }
page_settings() { ip netns exec "$desk" /usr/bin/python3 "$page_client" "$1" settings "$2" || e2e_fail "the page's settings: $2"; }
# Whether this build's Pelnor.exe runs (a Wine process carries its program in
# its command line, with / or \ between the folders).
app_runs() { pgrep -f "${app//\//.}" >/dev/null; }

# The first start opens the window with a fresh link.
start_app
link=$(next_link 0 60)
[[ $link != *#* ]] || e2e_fail "the first window asked for a dialog: $link"

# An upload from the phone, saved byte for byte; the page lists it.
head -c 3145728 /dev/urandom >"$E2E_TMP/video.bin"
reply=$(ip netns exec "$phone" curl -s --max-time 60 -w ' %{http_code}' \
    -F "file=@$E2E_TMP/video.bin;filename=video.bin" http://10.79.2.1:8080/file)
[ "$reply" = "File received successfully 200" ] || e2e_fail "the upload answered: $reply"
cmp "$E2E_TMP/video.bin" "$downloads/video.bin" || e2e_fail "video.bin was not saved byte for byte"

# The tray's menu: each window command opens a fresh link (no page window is
# open on the Windows side), the dialogs asked for by name; the page lists
# the upload.
for item in show:"" send:"#send" settings:"#settings"; do
    before=$(opened_count)
    tray "${item%%:*}" || e2e_fail "the tray's ${item%%:*} could not be chosen"
    link=$(next_link "$before")
    [[ $link == *"${item#*:}" && ( -n ${item#*:} || $link != *#* ) ]] || e2e_fail "${item%%:*} opened $link"
    [ -n "${item#*:}" ] || page_lists "$link" video.bin "after the upload"
done

# A second start shows the window and ends with 0.
before=$(opened_count)
status=0
in_desk timeout 60 "$wine" "$app" || status=$?
[ "$status" -eq 0 ] || e2e_fail "a second Pelnor.exe ended with $status"
next_link "$before" >/dev/null

# The page's Choose Files opens the system's chooser; the file picked there
# (its path typed, then Enter, as a user may) is shared and the page lists it.
printf 'pdf' >"$profile/report.pdf"
before=$(opened_count)
tray show
ip netns exec "$desk" /usr/bin/python3 "$page_client" "$(next_link "$before")" chooses report.pdf &
chooser_page=$!
E2E_PIDS+=("$chooser_page")
deadline=$((SECONDS + 40))
until chooser=$(DISPLAY=$display xdotool search --name '^Share with Phones$' 2>/dev/null | head -1) && [ -n "$chooser" ]; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the page's Choose Files opened no chooser"
    sleep 0.3
done
DISPLAY=$display xdotool windowfocus --sync "$chooser" 2>/dev/null || true
sleep 1
DISPLAY=$display xdotool type --delay 20 "C:\\users\\$user\\report.pdf"
DISPLAY=$display xdotool key Return
wait "$chooser_page" || e2e_fail "the page did not list the file picked in the chooser"

# Start at login: the item writes the Run value, and removes it again.
tray start-at-login
sleep 1
value=$(in_desk "$wine" reg query "$run_key" /v Pelnor 2>/dev/null | tr -d '\r' | grep 'REG_SZ' || true)
expected="\"Z:${app//\//\\}\" --hidden"
[ "${value#*REG_SZ    }" = "$expected" ] || e2e_fail "the Run value is '$value', not '$expected'"
tray start-at-login
sleep 1
! in_desk "$wine" reg query "$run_key" /v Pelnor >/dev/null 2>&1 || e2e_fail "the Run value stayed"

# The page's switch writes it at once, and removes it.
run_value() { in_desk "$wine" reg query "$run_key" /v Pelnor 2>/dev/null | tr -d '\r' | grep 'REG_SZ' || true; }
for state in on off; do
    before=$(opened_count)
    tray show
    page_settings "$(next_link "$before")" "start-at-login:$state"
    value=$(run_value)
    if [ "$state" = on ]; then
        [ "${value#*REG_SZ    }" = "$expected" ] || e2e_fail "the page's switch wrote the Run value '$value'"
    else
        [ -z "$value" ] || e2e_fail "the page's switch left the Run value '$value'"
    fi
done

# A folder changed in the page waits for the next start; Restart Now ends
# this run with 0, and the next one opens its window with the new folder.
mkdir -p "$profile/Received"
received="C:\\users\\$user\\Received"
before=$(opened_count)
tray show
link=$(next_link "$before")
before=$(opened_count)
page_settings "$link" "folder:$received"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || e2e_fail "Pelnor.exe ended with $status for its restart"
link=$(next_link "$before" 60)
[[ $link != *#* ]] || e2e_fail "the restarted Pelnor opened $link"
page_settings "$link" "shows:$received"
# The restarted Pelnor is no child of this script: Quit, then it is gone.
tray quit || e2e_fail "the tray's Quit could not be chosen after the restart"
deadline=$((SECONDS + 20))
while app_runs; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the restarted Pelnor.exe did not end after Quit"
    sleep 0.2
done

# Started at login: the tray only, no window; the file is still listed.
before=$(opened_count)
start_app --hidden
sleep 2
[ "$(opened_count)" -eq "$before" ] || e2e_fail "--hidden opened a window"
tray show
page_lists "$(next_link "$before")" video.bin "after a restart"
quit_app

echo "PASS: Pelnor.exe under Wine: the window through Edge, the tray icon and menu, an upload listed in the page, a second start, Choose Files, start at login from the tray and the page, Restart Now, Quit, and the history after a restart"
