#!/usr/bin/env bash
# The settings file decides where received files go, read once at start: the
# headless service in its own namespace, a phone's uploads by curl from
# another. A folder chosen while the service runs is taken at the next start.
source "$(dirname "$0")/lib.sh"
binary=$1
e2e_init

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.78.0.1/24 "$phone" 10.78.0.2/24 desk0 phone0

downloads="$E2E_TMP/home/Downloads"
chosen="$E2E_TMP/home/Received files"
mkdir -p "$chosen"

# upload NAME: a random file of that name sent as a phone sends it.
upload() {
    head -c 300000 /dev/urandom >"$E2E_TMP/$1"
    local reply
    reply=$(ip netns exec "$phone" curl -s --max-time 10 -F "file=@$E2E_TMP/$1" http://10.78.0.1:8080/file)
    [ "$reply" = "File received successfully" ] || e2e_fail "upload of $1 answered: $reply"
}
# received_in FOLDER NAME: the file is there, byte for byte, and only there.
received_in() {
    cmp -s "$E2E_TMP/$2" "$1/$2" || e2e_fail "$2 is not in $1 as sent"
    local other="$downloads"
    [ "$1" = "$downloads" ] && other="$chosen"
    [ ! -e "$other/$2" ] || e2e_fail "$2 is in $other too"
}

e2e_start_desktop "$desk" "$binary"
upload first.bin
received_in "$downloads" first.bin

mkdir -p "$E2E_TMP/home/.config/pelnor"
printf '[General]\ndownloadFolder=%s\n' "$chosen" >"$E2E_TMP/home/.config/pelnor/pelnor.conf"
upload second.bin
received_in "$downloads" second.bin

e2e_stop_desktop
e2e_start_desktop "$desk" "$binary"
upload third.bin
received_in "$chosen" third.bin

e2e_stop_desktop
echo "PASS: a chosen folder receives uploads from the next start on"
