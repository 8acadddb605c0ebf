#!/usr/bin/env bash
# The pages in the reader's language: pelnor-service in a "desk" namespace,
# headless Chromium set to French, then Simplified Chinese, in a "phone"
# namespace on the send page, and set to German in the desk on the desktop
# page. Each page's texts are its catalog's (web/i18n), the document says its
# language, and what the service answers is unchanged: a text sent answers
# "Message received", byte for byte, and is listed on the desk.
# About 20 s. Run as root:
#   bash tests/e2e/page_language_test.sh build/dev/src/app/pelnor build/dev
source "$(dirname "$0")/lib.sh"
build=$(cd "$2" && pwd)
service="$build/src/service/pelnor-service"
here="$(cd "$(dirname "$0")" && pwd)"
client="$here/page_language_client.py"
catalogs="$here/../../web/i18n"
e2e_init
e2e_need_browser

desk=$(e2e_namespace desk)
phone=$(e2e_namespace phone)
e2e_link "$desk" 10.81.0.1/24 "$phone" 10.81.0.2/24 desk0 wlan0
e2e_receive_unpaired
mkdir -p "$E2E_TMP/home"
desk_env=(env -i HOME="$E2E_TMP/home" PATH="$PATH")
: >"$E2E_TMP/desktop.log"
ip netns exec "$desk" "${desk_env[@]}" "$service" 2>>"$E2E_TMP/desktop.log" &
E2E_DESKTOP_PID=$!
E2E_PIDS+=("$E2E_DESKTOP_PID")
e2e_wait_for_log "HTTP Server running on http://0.0.0.0:8080" 10 || e2e_fail "the service did not start"
# Texts reach the log through the service's own WebSocket connection, made just after.
e2e_wait_for_log "Received message: Hello, WebSocket Client! by tovan" 10 || e2e_fail "no loopback connection"

for language in fr zh-CN; do
    ip netns exec "$phone" env HOME="$E2E_TMP" timeout 60 /usr/bin/python3 "$client" send "$language" \
        "$catalogs" http://10.81.0.1:8080/send || e2e_fail "the send page in $language"
    e2e_wait_for_log "Received from client: Bonjour from $language" 5 || e2e_fail "the $language text was not listed"
done

link=$(ip netns exec "$desk" "${desk_env[@]}" timeout 10 "$service" --print-login-link)
ip netns exec "$desk" "${desk_env[@]}" timeout 60 /usr/bin/python3 "$client" desktop de "$catalogs" "$link" ||
    e2e_fail "the desktop page in German"

kill -TERM "$E2E_DESKTOP_PID"
wait "$E2E_DESKTOP_PID" || true
echo "PASS: the send page in French and Chinese, the desktop page in German; the answers unchanged"
