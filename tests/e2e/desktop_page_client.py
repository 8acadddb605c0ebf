"""The desktop page in a real browser (headless Chromium through Selenium), as
this computer's user works it. Run by desktop_page_test.sh inside the desk's
network namespace; the phone's requests go through `ip netns exec $PHONE_NS`.
Prints one line per step on standard error and stops at the first failure.
On standard output it asks the test for what only the test does, one line
each, and reads the answer: "link" (a fresh login link), "stop", "start".

  desktop_page_client.py AXE_JS PHONE_FILES DOWNLOADS OPENED

PHONE_FILES holds "holiday video.mp4" (tens of MiB, sent slowly),
notes.txt and sunset.png; OPENED is where the stand-ins for xdg-open and
xdg-email note their arguments.

axe-core runs in each state the user meets (each tab empty and filled, a
paired phone, its rename dialog, an upload in progress, the offer, the send
dialog, a confirmation, the settings, a question about a sender that is not paired,
an address always accepted); a serious or critical violation fails the run, the others are
listed.
"""
import filecmp
import json
import os
import subprocess
import sys

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import desktop_page_login as page

axe_js, phone_files, downloads, opened_file = sys.argv[1:5]
phone_ns = os.environ["PHONE_NS"]
desk = "http://10.79.0.1:8080"
offer_body = {"android_name": "Pixel 8",
              "file_list_for_accept": [{"name": "photo.jpg", "size": "2.4 MB", "type": "image/jpeg"}]}


def step(text):
    print(text, file=sys.stderr, flush=True)


def fail(text):
    step("FAIL: " + text)
    sys.exit(1)


def ask(request):
    """What only the test does: its one-line answer."""
    print(request, flush=True)
    answer = sys.stdin.readline().strip()
    if not answer:
        fail(f"the test gave nothing for {request!r}")
    return answer


def phone(*command, background=False):
    """A command on the phone: its output, or the running process."""
    full = ["ip", "netns", "exec", phone_ns, *command]
    if background:
        return subprocess.Popen(full, stdout=subprocess.PIPE, text=True)
    return subprocess.run(full, stdout=subprocess.PIPE, text=True, check=True, timeout=30).stdout


def phone_text(text, key=None):
    pairing = ["-H", "X-Pelnor-Key: " + key] if key else []
    answer = phone("curl", "-s", "--max-time", "10", *pairing, "--data-binary", text, desk + "/message")
    if answer != "Message received":
        fail(f"POST /message {text!r} answered {answer!r}")


driver = page.browser()


def find(selector):
    return driver.find_element(By.CSS_SELECTOR, selector)


def found(selector):
    return driver.find_elements(By.CSS_SELECTOR, selector)


def text(selector):
    return find(selector).text


def wait(seconds, condition, what):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition())
    except Exception:
        fail(what() if callable(what) else what)


def shown(selector):
    elements = found(selector)
    return bool(elements) and elements[0].is_displayed()


def ready():
    return page.page_ready(driver)


def settled():
    """Nothing moves but the spinner and the progress bars' fill: colours are final."""
    return driver.execute_script(
        "return document.getAnimations().every(a => a.effect.getComputedTiming().iterations === Infinity"
        "                                       || a.effect.target.classList.contains('fill'))")


def tab(name):
    find(f"#tab-{name}").click()
    wait(5, lambda: find(f"#tab-{name}").get_attribute("aria-selected") == "true"
         and find(f"#panel-{name}").is_displayed() and settled(), f"the {name} tab did not show")


def rows(list_name, row_class):
    return found(f"#{list_name}-list .{row_class}")


axe_figures = []


def axe(state):
    """axe-core on the page as it is; serious and critical violations fail."""
    wait(5, settled, f"the page did not settle for axe ({state})")
    if not driver.execute_script("return typeof axe !== 'undefined'"):
        with open(axe_js, encoding="utf-8") as f:
            driver.execute_script(f.read())
    result = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {resultTypes: ['violations']})"
        "   .then(r => done(r.violations.map(v => ({id: v.id, impact: v.impact, help: v.help,"
        "       nodes: v.nodes.map(n => n.target.join(' ') + ': ' + n.failureSummary)}))))"
        "   .catch(e => done([{id: 'axe failed', impact: 'critical', help: String(e), nodes: []}]));")
    impacts = {}
    for violation in result:
        impacts[violation["impact"]] = impacts.get(violation["impact"], 0) + 1
    axe_figures.append((state, impacts))
    bad = [v for v in result if v["impact"] in ("serious", "critical")]
    for violation in result:
        step(f"  axe ({state}): {violation['impact']} {violation['id']}: {violation['help']} "
             f"{violation['nodes'][:3]}")
    if bad:
        fail(f"axe found serious or critical violations in {state}: {[v['id'] for v in bad]}")
    step(f"  axe: {state}: {impacts or 'no violations'}")


def opened():
    try:
        with open(opened_file, encoding="utf-8") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def console(when, *expected):
    """Nothing went wrong inside the page: no script error, nothing the policy blocked (a
    thumbnail the service has none for aside, and `expected`)."""
    errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"
              and not any(text in e["message"] for text in ("/api/thumbnail", *expected))]
    if errors:
        fail(f"the browser's console {when}: {errors}")


def log_in():
    try:
        page.log_in(driver, ask("link"))
    except TimeoutException:
        fail("the login link did not open the page")


# What a transfer's percent showed, in order (recorded in the page, so that none is missed).
RECORD_PERCENTS = """
window.percents = [];
const pill = document.getElementById('transfer-percent');
new MutationObserver(() => {
  if (!document.getElementById('transfer-panel').hidden) window.percents.push(pill.textContent);
}).observe(pill, {childList: true, characterData: true, subtree: true});
"""

try:
    # The link logs in: the page, the service running, the text from before the refusals.
    log_in()
    wait(5, lambda: text("#status-title") == "Server Running", "the status does not say Server Running")
    wait(5, lambda: text("#connection-text") == "Connected", "the badge does not say Connected")
    if find("#transfer-panel").is_displayed():
        fail("the transfer panel shows with no transfer")
    if text("#count-messages") != "1" or text("#count-files") != "0" or text("#count-devices") != "0":
        fail(f"counts: {text('#count-devices')}, {text('#count-messages')}, {text('#count-files')}")
    step("logged in: Server Running, Connected, the text sent before the refusals listed")
    # The Devices tab, empty: the send page's code in its place.
    if not shown("#devices-empty") or not shown("#devices-send-panel img.qr"):
        fail("the empty Devices tab does not show the send page's code")
    axe("Devices, empty")
    tab("files")
    if not shown("#files-empty"):
        fail("the empty Files tab shows no empty state")
    axe("Files, empty")
    tab("messages")
    if [r.text for r in found("#messages-list .message-text")] != ["Kept through the refusals"]:
        fail("the refused requests changed the messages: "
             f"{[r.text for r in found('#messages-list .message-text')]}")

    # A phone looks for the desktop: listed under Devices.
    phone("bash", "-c", "printf 'Android here' >/dev/udp/10.79.0.1/4000")
    tab("devices")
    wait(5, lambda: [r.text for r in found("#devices-list .device-title")] == ["10.79.0.2 - Android Device"],
         "the phone was not listed under Devices")
    axe("Devices, filled")
    step("the phone is listed under Devices")

    # A text and a link arrive in Messages; the paired phone's link opens on
    # the desk by itself (the stand-in).
    phone_text("Hello from the phone \u2713")
    wait(5, lambda: shown("#notice"), "no new-message notice")
    key = page.pair(driver, desk, phone, "Pixel 8")
    phone_text("https://example.org/x", key)
    wait(5, lambda: text("#count-messages") == "3", "the text and the link were not counted")
    wait(5, lambda: opened() == ["https://example.org/x"], f"the link was not opened on the desk: {opened()}")
    tab("messages")
    wait(5, ready, "the messages were not built")
    texts = [r.text for r in found("#messages-list .message-text")]
    if texts != ["Kept through the refusals", "Hello from the phone \u2713", "https://example.org/x"]:
        fail(f"Messages show {texts}")
    link_rows = found("#messages-list .message-row[data-link]")
    if len(link_rows) != 1 or link_rows[0].get_attribute("data-id") != found(".message-row")[2].get_attribute("data-id"):
        fail("the link is not the one link row")
    link_rows[0].find_element(By.CSS_SELECTOR, ".open").click()
    wait(5, lambda: opened() == ["https://example.org/x"] * 2, f"Open link did not open it: {opened()}")
    axe("Messages, filled")
    step("a text and a link arrived; the link opened on the desk by itself and again from its row")

    # The paired phone under Devices, with where it was last seen; Forget asks first, then its key
    # is refused from its next request.
    tab("devices")
    wait(5, lambda: [r.text for r in found("#paired-list .device-title")] == ["Pixel 8"],
         "the paired phone is not listed under Devices")
    if not text("#paired-list .device-sub").startswith("Last seen 10.79.0.2, today ") or shown("#paired-empty"):
        fail(f"the paired phone's row reads {text('#paired-list .device-sub')!r}")
    if text("#count-devices") != "1":
        fail(f"the Devices count reads {text('#count-devices')!r}: it counts the phones found only")
    forget = find("#paired-list button[data-action=forget]")
    if forget.get_attribute("aria-label") != "Forget Pixel 8":
        fail(f"Forget is named {forget.get_attribute('aria-label')!r}")
    axe("Devices, a paired phone")
    # Rename: the name selected in its field, typed over, Enter renames.
    rename = find("#paired-list button[data-action=rename]")
    if rename.get_attribute("aria-label") != "Rename Pixel 8":
        fail(f"Rename is named {rename.get_attribute('aria-label')!r}")
    rename.click()
    wait(5, lambda: shown("#rename-phone-dialog[open]"), "Rename opened no dialog")
    field = driver.switch_to.active_element
    if field.get_attribute("id") != "rename-phone-dialog-name" or field.get_attribute("value") != "Pixel 8":
        fail(f"the rename dialog's focus is on {field.get_attribute('id')!r}, reading {field.get_attribute('value')!r}")
    axe("the rename dialog")
    field.send_keys("Work phone" + Keys.ENTER)
    wait(5, lambda: [r.text for r in found("#paired-list .device-title")] == ["Work phone"],
         "the renamed phone is not listed under its new name")
    forget = find("#paired-list button[data-action=forget]")
    forget.click()
    wait(5, lambda: shown("#forget-phone-dialog[open]"), "Forget asked no confirmation")
    if text("#forget-phone-dialog .dialog-text") != \
            "Forget Work phone? It must scan the code again to send as a paired phone.":
        fail(f"the confirmation reads {text('#forget-phone-dialog .dialog-text')!r}")
    axe("the forget confirmation")
    driver.switch_to.active_element.send_keys(Keys.ENTER)  # Enter confirms
    wait(5, lambda: not found("#paired-list .paired-row") and shown("#paired-empty"),
         "the forgotten phone stayed listed")
    refused = phone("curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "10",
                    "-H", "X-Pelnor-Key: " + key, "--data-binary", "after forgetting", desk + "/message")
    if refused != "403":
        fail(f"the forgotten key's text was answered {refused}")
    step("the paired phone was listed with where it was last seen; renamed; forgotten after its confirmation, "
         "its key was refused (403)")

    # Sharing with the phones: a text typed and shared with Enter, a file by its path; Remove takes
    # the text away, Remove All (after asking) the rest.
    tab("shared")
    if not shown("#shared-empty"):
        fail("the empty Shared tab shows no empty state")
    axe("Shared, empty")
    box = find("#share-text")
    box.send_keys("Wi-Fi password: hunter2")
    box.send_keys(Keys.ENTER)
    wait(5, lambda: [r.text for r in found("#shared-list .shared-name")] == ["Wi-Fi password: hunter2"],
         "the shared text was not listed")
    if box.get_attribute("value") != "":
        fail("the text box kept the shared text")
    if text("#shared-list .shared-details") != "23 B \u00b7 Not fetched yet" or text("#count-shared") != "1":
        fail(f"the shared text's row reads {text('#shared-list .shared-details')!r}")
    find("#share-path").send_keys(os.path.join(phone_files, "holiday video.mp4"))
    find("#share-path-button").click()
    wait(5, lambda: [r.text for r in found("#shared-list .shared-name")]
         == ["Wi-Fi password: hunter2", "holiday video.mp4"], "the shared file was not listed")
    find("#share-path").send_keys(os.path.join(phone_files, "no such file"))
    find("#share-path-button").click()
    wait(5, lambda: shown("#message-bar") and "Not a file that can be shared" in text("#message-bar-text"),
         "a path that names no file was not refused in a bar")
    axe("Shared, filled")
    remove = find("#shared-list button[data-action=unshare]")
    if remove.get_attribute("aria-label") != "Remove Wi-Fi password: hunter2":
        fail(f"Remove is named {remove.get_attribute('aria-label')!r}")
    remove.click()
    wait(5, lambda: [r.text for r in found("#shared-list .shared-name")] == ["holiday video.mp4"],
         "Remove left the text listed")
    find("#unshare-all").click()
    wait(5, lambda: shown("#unshare-all-dialog[open]"), "Remove All asked no confirmation")
    driver.switch_to.active_element.send_keys(Keys.ENTER)
    wait(5, lambda: not found("#shared-list .shared-row") and shown("#shared-empty"),
         "Remove All left items listed")
    step("a text and a file's path shared from the page were listed; a path that names no file was refused; "
         "Remove and Remove All took them away")

    # An upload: the panel shows its percent rising, then the file is listed, byte-exact on disk.
    driver.execute_script(RECORD_PERCENTS)
    video = os.path.join(phone_files, "holiday video.mp4")
    upload = phone("curl", "-s", "--max-time", "30", "--limit-rate", "8M", "-F", f"file=@{video}", desk + "/file",
                   background=True)
    wait(10, lambda: find("#transfer-panel").is_displayed(), "the transfer panel did not show")
    if text("#transfer-title") != "Receiving File...":
        fail(f"the transfer panel's title reads {text('#transfer-title')!r}")
    axe("an upload in progress")
    if upload.wait(30) != 0 or upload.stdout.read() != "File received successfully":
        fail("the upload failed")
    wait(5, lambda: not find("#transfer-panel").is_displayed(), "the transfer panel stayed after the upload")
    percents = driver.execute_script("return window.percents")
    values = [float(p.rstrip("%")) for p in percents if p.endswith("%")]
    rising = sorted(set(v for v in values if 0 < v < 100))
    if len(rising) < 3 or values != sorted(values) or values[-1] != 100:
        fail(f"the percent shown did not rise to 100: {percents}")
    step(f"the transfer panel showed {len(set(values))} percents rising to 100.0% "
         f"({', '.join(f'{v:.1f}' for v in rising[:: max(1, len(rising) // 6)])}, ...)")
    for name in ("notes.txt", "sunset.png"):
        phone("curl", "-s", "--max-time", "10", "-F", f"file=@{os.path.join(phone_files, name)}", desk + "/file")
    tab("files")
    wait(5, lambda: ready() and text("#count-files") == "3", "the three files were not listed")
    listed = [(r.get_attribute("data-name"), r.find_element(By.CSS_SELECTOR, ".file-size").text)
              for r in rows("files", "file-row")]
    if listed != [("holiday video.mp4", "Size: 32.0 MB"), ("notes.txt", "Size: 21 B"), ("sunset.png", "Size: 12.4 KB")]:
        fail(f"the Files tab lists {listed}")
    for name in ("holiday video.mp4", "notes.txt", "sunset.png"):
        if not filecmp.cmp(os.path.join(phone_files, name), os.path.join(downloads, name), shallow=False):
            fail(f"{name} did not arrive byte-exact")
    # The picture shows itself in its row; the others their icon.
    wait(5, lambda: driver.execute_script(
        "return [...document.querySelectorAll('#files-list .file-row')].map(r => r.querySelector('img')?.naturalWidth ?? 0)")
         == [0, 0, 96], "the picture's row shows no thumbnail")
    axe("Files, filled")
    step(f"the files are listed with their sizes, the picture with its thumbnail, and arrived byte-exact: {listed}")

    # An offer from the phone: the dialog opens, the file starts unselected; selected and accepted.
    offer = phone("curl", "-s", "--max-time", "30", "-H", "Content-Type: application/json",
                  "--data-binary", json.dumps(offer_body), desk + "/send_file_accept_notification", background=True)
    wait(10, lambda: shown("dialog.offer-dialog[open]"), "the offer's dialog did not open")
    dialog = find("dialog.offer-dialog[open]")
    offer_id = dialog.get_attribute("data-offer-id")
    if dialog.find_element(By.TAG_NAME, "h2").text != "Android: Pixel 8 needs to send files":
        fail(f"the offer's title reads {dialog.find_element(By.TAG_NAME, 'h2').text!r}")
    row = dialog.find_element(By.CSS_SELECTOR, ".offer-row")
    if (row.get_attribute("data-name") != "photo.jpg" or row.get_attribute("data-selected") is not None
            or row.find_element(By.CSS_SELECTOR, ".offer-check").is_selected()):
        fail("the offered file is not listed unselected")
    if row.find_element(By.CSS_SELECTOR, ".offer-details").text != "Size: 2.4 MB\nType: image/jpeg":
        fail(f"the offered file's details: {row.find_element(By.CSS_SELECTOR, '.offer-details').text!r}")
    axe("the offer dialog")
    row.find_element(By.CSS_SELECTOR, ".offer-check").click()
    if row.get_attribute("data-selected") is None:
        fail("the ticked file is not selected")
    dialog.find_element(By.CSS_SELECTOR, ".accept-selected").click()
    confirm = f"#offer-{offer_id}-accept-dialog"
    wait(5, lambda: shown(confirm), "Accept Selected asked no confirmation")
    if find(confirm + " .dialog-text").text != "Are you sure you want to accept 1 selected files?":
        fail(f"the confirmation reads {find(confirm + ' .dialog-text').text!r}")
    axe("the offer's confirmation")
    # Enter confirms.
    driver.switch_to.active_element.send_keys(Keys.ENTER)
    answer, _ = offer.communicate(timeout=10)
    if answer != '{"status": "success"}':
        fail(f"the phone's offer was answered {answer!r}")
    wait(5, lambda: not found(f"#offer-{offer_id}") and not found(confirm), "the offer's dialogs stayed")
    step(f"the offer opened its dialog; the file ticked and accepted with Enter; the phone got {answer}")
    # A phone that gives up on its offer: the dialog goes.
    offer = phone("curl", "-s", "--max-time", "2", "-H", "Content-Type: application/json",
                  "--data-binary", json.dumps(offer_body), desk + "/send_file_accept_notification", background=True)
    wait(10, lambda: shown("dialog.offer-dialog[open]"), "the second offer's dialog did not open")
    offer.wait(10)
    wait(5, lambda: not found("dialog.offer-dialog"), "the dialog of an offer the phone gave up on stayed")
    step("an offer the phone gave up on closed its dialog")

    # Send from Phone: the code and the desk's address.
    find("#send-from-phone").click()
    wait(5, lambda: shown("#send-dialog[open]") and driver.execute_script(
        "const i = document.querySelector('#send-panel img.qr'); return !!i && i.complete && i.naturalWidth > 0"),
        "the send dialog shows no code")
    if text("#send-panel .send-url") != desk + "/send" or shown("#no-app-note"):
        fail(f"the send dialog shows {text('#send-panel .send-url')!r}")
    # The address reads as a link in the dialog and in the empty Devices tab's card alike.
    colours = driver.execute_script("return ['#send-panel', '#devices-send-panel'].map(p =>"
                                    " getComputedStyle(document.querySelector(p + ' .send-url')).color)")
    if colours != ["rgb(100, 181, 246)"] * 2:
        fail(f"the send page's address is coloured {colours} (dialog, Devices tab)")
    axe("the send dialog")
    find("#send-dialog-close").click()
    wait(5, lambda: not shown("#send-dialog[open]"), "the send dialog did not close")
    step("Send from Phone shows the code of " + desk + "/send")

    # Delete, confirmed: gone from the list and from the disk.
    tab("files")
    notes = find('#files-list .file-row[data-name="notes.txt"]')
    notes.find_element(By.CSS_SELECTOR, ".expand").click()
    wait(5, lambda: notes.get_attribute("data-expanded") == "true", "the file's row did not open")
    before = len(opened())
    notes.find_element(By.CSS_SELECTOR, "button[data-action=share]").click()
    shared = f"--attach {os.path.join(downloads, 'notes.txt')}"
    wait(5, lambda: opened()[before:] == [shared], f"Share did not hand the file on: {opened()[before:]}")
    step("Share handed notes.txt to the desk's share facility: " + shared)
    notes.find_element(By.CSS_SELECTOR, "button[data-action=delete]").click()
    wait(5, lambda: shown("#delete-file-dialog[open]"), "Delete asked no confirmation")
    if text("#delete-file-dialog .dialog-text") != "Are you sure you want to delete notes.txt?":
        fail(f"the confirmation reads {text('#delete-file-dialog .dialog-text')!r}")
    axe("the delete confirmation")
    find("#delete-file-dialog .confirm").click()
    # Generous: on a loaded machine the row's removal waits for a paint.
    listed = lambda: [r.get_attribute("data-name") for r in rows("files", "file-row")]
    wait(15, lambda: listed() == ["holiday video.mp4", "sunset.png"], lambda: f"the deleted file stayed listed: {listed()}")
    wait(5, lambda: shown("#message-bar") and text("#message-bar-text") == "File deleted successfully",
         "no bar said the file was deleted")
    if os.path.exists(os.path.join(downloads, "notes.txt")):
        fail("the deleted file is still on disk")
    step("notes.txt deleted after its confirmation: gone from the list and the disk")

    # Clear All, confirmed: Messages empty.
    tab("messages")
    find("#clear-messages").click()
    wait(5, lambda: shown("#clear-messages-dialog[open]"), "Clear All asked no confirmation")
    find("#clear-messages-dialog .confirm").click()
    wait(5, lambda: shown("#messages-empty") and text("#count-messages") == "0" and not rows("messages", "message-row"),
         "Clear All left messages")
    axe("Messages, empty")
    step("Clear All emptied Messages")

    console("before the restart", "/api/share-path")  # the path that names no file: 422

    # A restart: the page says it is reconnecting, then that its session ended (sessions live as
    # long as the service); a fresh link shows the history as the service kept it.
    ask("stop")
    wait(5, lambda: find("body").get_attribute("data-ws") == "closed" and shown("#reconnect-bar")
         and text("#reconnect-text") == "Reconnecting to Pelnor\u2026", "the page did not say it is reconnecting")
    step("service stopped: the page says " + text("#reconnect-text"))
    ask("start")
    wait(15, lambda: find("body").get_attribute("data-ws") == "ended", "the page never tried again")
    if not shown("#reconnect-bar") or text("#reconnect-text") != \
            "This page's session has ended. Open Pelnor's page again from Pelnor.":
        fail(f"after the restart the page says {text('#reconnect-text')!r}")
    step("service started again: the page says " + text("#reconnect-text"))
    log_in()
    if shown("#reconnect-bar"):
        fail("the reconnection bar stayed after logging in again")
    tab("files")
    listed = [r.get_attribute("data-name") for r in rows("files", "file-row")]
    if listed != ["holiday video.mp4", "sunset.png"] or text("#count-messages") != "0" or text("#count-devices") != "0":
        fail(f"after the restart: files {listed}, {text('#count-messages')} messages, "
             f"{text('#count-devices')} devices")
    step("logged in again: the files received before the restart are listed, Messages stay empty")

    # Settings: this program offers its folder and links; a change waits for the next start,
    # which the page cannot bring about here (no Restart Now, the note alone).
    home = os.path.dirname(downloads)
    received = os.path.join(home, "Received files")
    os.makedirs(received)
    find("#settings-button").click()
    wait(5, lambda: shown("#settings-dialog[open]"), "the settings dialog did not open")
    switches = [i.get_attribute("data-key") for i in found("#settings-dialog input[role=switch]")
                if i.is_displayed()]
    if switches != ["openLinksAutomatically"] or not find("#setting-open-links").is_selected():
        fail(f"the settings dialog shows the switches {switches}")
    if find("#setting-folder").get_attribute("value") != downloads or shown("#settings-restart-note"):
        fail(f"the settings dialog shows the folder {find('#setting-folder').get_attribute('value')!r}")
    folder = find("#setting-folder")
    folder.clear()
    folder.send_keys(os.path.join(home, "nowhere"))
    find("#setting-folder-change").click()
    wait(5, lambda: shown("#settings-refusal") and text("#settings-refusal") == f"{home}/nowhere is not a folder",
         "a missing folder was not refused in the dialog")
    folder.clear()
    folder.send_keys(received)
    find("#setting-folder-change").click()
    wait(5, lambda: shown("#settings-restart-note"), "the change did not show the restart note")
    if shown("#settings-refusal") or shown("#settings-restart"):
        fail("the dialog still shows the refusal, or offers Restart Now")
    with open(os.path.join(home, ".config", "pelnor", "pelnor.conf"), encoding="utf-8") as f:
        stored = f.read()
    if f"downloadFolder={received}\n" not in stored:
        fail(f"the settings file holds {stored!r}")
    axe("the settings dialog, a change waiting for the next start")
    find("#settings-close").click()
    step(f"Settings: a missing folder refused; {received} kept in the settings file, the restart note shown")

    # A phone that is not paired, asked about: the setting to Ask, then an upload waits for the
    # page's answer. Accepted, it arrives byte-exact; declined, it is refused and nothing is written.
    find("#settings-button").click()
    wait(5, lambda: shown("#settings-dialog[open]"), "the settings dialog did not open again")
    find('#setting-unpaired input[value="ask"]').click()

    def stored_settings():
        with open(os.path.join(home, ".config", "pelnor", "pelnor.conf"), encoding="utf-8") as f:
            return f.read()
    wait(5, lambda: "unpairedSenders=ask\n" in stored_settings(), "Ask me was not kept")
    find("#settings-close").click()
    wait(5, lambda: not shown("#settings-dialog[open]"), "the settings dialog did not close")

    def asked_upload(name, size, answer):
        """An upload of `size` random bytes from the phone, answered `answer` in the page: its status."""
        sent = os.path.join(phone_files, name)
        with open(sent, "wb") as f:
            f.write(os.urandom(size))
        upload = phone("curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "30",
                       "-F", f"file=@{sent}", desk + "/file", background=True)
        wait(10, lambda: shown("dialog.question-dialog[open]"), f"no question about {name}")
        dialog = find("dialog.question-dialog[open]")
        title = dialog.find_element(By.TAG_NAME, "h2").text
        if not title.startswith("10.79.0.2 wants to send a file ("):
            fail(f"the question reads {title!r}")
        if dialog.find_element(By.CSS_SELECTOR, ".question-always").text != "Always accept from 10.79.0.2":
            fail("the question offers no Always accept from 10.79.0.2")
        if answer == "accept":
            axe("a question about a sender that is not paired")
        dialog.find_element(By.CSS_SELECTOR, ".question-" + answer).click()
        status, _ = upload.communicate(timeout=30)
        wait(5, lambda: not found("dialog.question-dialog"), f"the question about {name} stayed")
        return status, title

    status, title = asked_upload("asked.bin", 1024 * 1024, "accept")
    if status != "200" or not filecmp.cmp(os.path.join(phone_files, "asked.bin"), os.path.join(downloads, "asked.bin"),
                                         shallow=False):
        fail(f"the accepted upload answered {status}, or did not arrive byte-exact")
    step(f"asked \"{title}\"; accepted, the upload arrived byte-exact")
    status, _ = asked_upload("declined.bin", 4096, "decline")
    if status != "403" or os.path.exists(os.path.join(downloads, "declined.bin")):
        fail(f"the declined upload answered {status}, or was written")
    step("declined, the next upload was refused (403) and nothing was written")

    # Always: the address is listed under Devices at once, and Remove (confirmed) takes it back.
    status, _ = asked_upload("always.bin", 4096, "always")
    if status != "200":
        fail(f"the upload always accepted answered {status}")
    tab("devices")
    wait(5, lambda: [r.text for r in found("#accepted-list .device-title")] == ["10.79.0.2"],
         "the address always accepted is not listed")
    if not text("#accepted-list .device-sub").startswith("Accepted today ") or not shown("#accepted-heading"):
        fail(f"the address's row reads {text('#accepted-list .device-sub')!r}")
    remove = find("#accepted-list button[data-action=remove]")
    if remove.get_attribute("aria-label") != "Remove 10.79.0.2":
        fail(f"Remove is named {remove.get_attribute('aria-label')!r}")
    axe("Devices, an address always accepted")
    remove.click()
    wait(5, lambda: shown("#remove-sender-dialog[open]"), "Remove asked no confirmation")
    find("#remove-sender-dialog .confirm").click()
    wait(5, lambda: not found("#accepted-list .accepted-row") and not shown("#accepted-heading"),
         "the removed address stayed listed")
    step("Always listed 10.79.0.2 under Devices; removed after its confirmation")

    console("after the restart", "Failed to load resource", "/api/settings")
    step("axe, serious and critical in each state: none; all: "
         + "; ".join(f"{state} {impacts or 0}" for state, impacts in axe_figures))
finally:
    driver.quit()
