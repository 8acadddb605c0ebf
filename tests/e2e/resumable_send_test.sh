#!/usr/bin/env bash
# Resumable sends from the page, end to end: the headless binary in a "desk"
# namespace, headless Chromium (Selenium) in a "phone" namespace whose link
# is slowed with tc.
#  - The desk's side of the link goes down for 15 s at about a third of a
#    64 MiB upload (not 300 MiB: at 40 Mbit/s the run stays near 40 s): the
#    page says "Waiting for the network…", goes on by itself once the link
#    is back, the file arrives byte-exact (sha256), and fewer than 2x its
#    size reached the desk's interface (its received-bytes counter, IP
#    headers and retransmissions included: a bound on what the service read).
#  - The service is killed (SIGKILL) past its first 64 MiB checkpoint of a
#    160 MiB upload and started again: the page goes on from the offset the
#    service kept ("Resuming … at byte N", N >= 64 MiB) and the file is exact.
#  - A folder of 3 levels and 200 files, names with blanks and non-ASCII
#    letters, chosen with "Choose folder": one row with its file count, the
#    tree arrives exact (diff -r). A folder of 150 files and a subfolder,
#    dropped on the page (Chromium's own drag through DevTools): every file,
#    past the 100 a folder reader gives at once, arrives.
# About 70 s. Run as root:
#   bash tests/e2e/resumable_send_test.sh build/dev/src/app/pelnor
source "$(dirname "$0")/lib.sh"
binary=$1
client="$(cd "$(dirname "$0")" && pwd)/resumable_send_client.py"
e2e_init
e2e_need_browser
command -v tc >/dev/null || e2e_skip "tc (iproute2) is needed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.79.0.1/24 "$phone" 10.79.0.2/24 desk0 wlan0
e2e_receive_unpaired
e2e_start_desktop "$desk" "$binary"
echo "$E2E_DESKTOP_PID" >"$E2E_TMP/desktop.pid"
downloads=$E2E_TMP/home/Downloads

# What the client runs to kill the service and start it again on the same home.
cat >"$E2E_TMP/restart.sh" <<END
#!/usr/bin/env bash
kill -KILL "\$(cat "$E2E_TMP/desktop.pid")"
while kill -0 "\$(cat "$E2E_TMP/desktop.pid")" 2>/dev/null; do sleep 0.05; done
ip netns exec "$desk" env -i HOME="$E2E_TMP/home" PATH="$PATH" setsid "$binary" --headless \
    2>>"$E2E_TMP/desktop.log" </dev/null >/dev/null &
echo \$! >"$E2E_TMP/desktop.pid"
END
chmod +x "$E2E_TMP/restart.sh"

files=$E2E_TMP/phone-files
mkdir -p "$files"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$files/cut link.mp4"
head -c $((160 * 1024 * 1024)) /dev/urandom >"$files/killed service.mkv"
# A folder of 3 levels: 200 files, blanks and non-ASCII letters in the names
# (no empty folder: a browser sends files).
album="$files/Été 2026"
n=0
while [ $n -lt 200 ]; do
    case $((n % 7)) in
        0) dir="$album" ;;
        1) dir="$album/Day 1" ;;
        2) dir="$album/Day 1/morning shots" ;;
        3) dir="$album/Jour 2 – Zürich/après-midi" ;;
        4) dir="$album/Día 3" ;;
        5) dir="$album/Día 3/morning shots" ;;
        *) dir="$album/Jour 2 – Zürich/morning shots" ;;
    esac
    mkdir -p "$dir"
    head -c $((RANDOM * 4 + n)) /dev/urandom >"$dir/photo $n ölçü.jpg"
    n=$((n + 1))
done

flat="$files/Flat folder"
mkdir -p "$flat/sub"
for n in $(seq 1 150); do echo "$n" >"$flat/file $n.txt"; done
echo deep >"$flat/sub/deep.txt"

ip netns exec "$phone" env HOME="$E2E_TMP" timeout 150 /usr/bin/python3 "$client" \
    "http://10.79.0.1:8080/send" "$files" "$downloads" "$E2E_TMP/desktop.log" wlan0 "$desk" desk0 \
    "$E2E_TMP/restart.sh" || e2e_fail "the browser's run failed"

for name in "cut link.mp4" "killed service.mkv"; do
    [ "$(sha256sum <"$files/$name")" = "$(sha256sum <"$downloads/$name")" ] || e2e_fail "$name is not byte-exact"
done
diff -r "$album" "$downloads/Été 2026" || e2e_fail "the folder's tree did not arrive exact"
diff -r "$flat" "$downloads/Flat folder" || e2e_fail "the dropped folder did not arrive whole"
[ -z "$(find "$downloads" -name '.pelnor-*')" ] || e2e_fail "hidden upload files were left: $(find "$downloads" -name '.pelnor-*')"
echo "PASS: a send went on after the link was cut and after the service was killed, byte-exact; a folder arrived whole"
