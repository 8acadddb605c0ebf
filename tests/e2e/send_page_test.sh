#!/usr/bin/env bash
# The send page end to end: the headless binary in a "desk" namespace, a real
# browser (headless Chromium driven by Selenium) in a "phone" namespace. The
# browser comes in at the bare address and follows its link to the page; it
# chooses four files at once (one named with spaces and non-ASCII letters, one
# with a long name, one of 48 MiB) and they arrive byte-exact; it sends a text;
# it cancels a large file midway, which shows as cancelled and leaves nothing;
# a name the desktop refuses shows why, with no Retry. The page fits a phone,
# wraps long names, names each file's controls, announces a file's start and
# end only, follows a light or dark system and the browser's font size. The
# page's answer and GET / are checked with curl.
# About 20 s. Run as root:
#   bash tests/e2e/send_page_test.sh build/dev/src/app/pelnor
source "$(dirname "$0")/lib.sh"
binary=$1
client="$(cd "$(dirname "$0")" && pwd)/send_page_client.py"
e2e_init
e2e_need_browser
command -v tc >/dev/null || e2e_skip "tc (iproute2) is needed"

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.78.0.1/24 "$phone" 10.78.0.2/24 desk0 wlan0
e2e_start_desktop "$desk" "$binary"
downloads=$E2E_TMP/home/Downloads
site=http://10.78.0.1:8080

# The page's answer: HTML, never cached, nothing from elsewhere; HEAD is its twin; GET / is unchanged.
ip netns exec "$phone" curl -s --max-time 5 -D "$E2E_TMP/headers" -o "$E2E_TMP/page" "$site/send"
tr -d '\r' <"$E2E_TMP/headers" >"$E2E_TMP/h"
grep -qx "HTTP/1.1 200 OK" "$E2E_TMP/h" || e2e_fail "GET /send: $(head -1 "$E2E_TMP/h")"
grep -qix "Content-Type: text/html; charset=utf-8" "$E2E_TMP/h" || e2e_fail "GET /send has the wrong content type"
grep -qix "Cache-Control: no-store" "$E2E_TMP/h" || e2e_fail "GET /send may be cached"
grep -qi "^Content-Security-Policy: default-src 'none';" "$E2E_TMP/h" || e2e_fail "GET /send has no tight policy"
grep -q ">Send to Pelnor</title>" "$E2E_TMP/page" || e2e_fail "GET /send is not the page"
head=$(ip netns exec "$phone" curl -s --max-time 5 -I -w '%{http_code}' -o /dev/null "$site/send")
[ "$head" = 200 ] || e2e_fail "HEAD /send answered $head"
root=$(ip netns exec "$phone" curl -s --max-time 5 -w ' %{http_code}' "$site/")
[ "$root" = "Route not found 404" ] || e2e_fail "GET / answered: $root"

# The files a user picks on the phone.
files=$E2E_TMP/phone-files
mkdir -p "$files"
printf 'a small text file\n' >"$files/notes.txt"
printf 'from the camera\n' >"$files/PXL_20240601_183512345_holiday_at_the_lake_with_everyone_before_dinner.MP.jpg"
# The file the desktop refuses: its name holds an invisible mark (U+200B).
printf 'refused\n' >"$files/"$'refused\xe2\x80\x8b.txt'
head -c 300000 /dev/urandom >"$files/Été à Zürich – ölçü.jpg"
head -c $((48 * 1024 * 1024)) /dev/urandom >"$files/large video.mp4"
head -c $((40 * 1024 * 1024)) /dev/urandom >"$files/cancel-me.bin"

ip netns exec "$phone" env HOME="$E2E_TMP" timeout 90 /usr/bin/python3 "$client" \
    "$site/send" "$files" "$downloads" "$E2E_TMP/desktop.log" wlan0 || e2e_fail "the browser's run failed"

for name in "notes.txt" "Été à Zürich – ölçü.jpg" "large video.mp4" "cancel-me.bin" \
    "PXL_20240601_183512345_holiday_at_the_lake_with_everyone_before_dinner.MP.jpg"; do
    cmp -s "$files/$name" "$downloads/$name" || e2e_fail "$name did not arrive byte-exact"
done
e2e_wait_for_log "Received from client: Hello from the browser ✓" 5 || e2e_fail "the text was not listed"
[ -z "$(find "$downloads" -name '.pelnor-upload-*.part')" ] || e2e_fail "a temporary upload file was left"
[ -z "$(find "$downloads" -name 'refused*')" ] || e2e_fail "the refused name was saved"

kill -TERM "$E2E_DESKTOP_PID"
wait "$E2E_DESKTOP_PID" || true
echo "PASS: the send page delivered files byte-exact and a text, cancelled and refused cleanly, fits a phone"
