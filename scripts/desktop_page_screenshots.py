"""The desktop page in its main states, as make screenshots shows it beside
the window's pictures: each tab, an upload in progress (one, then two), the
offer dialog and the send dialog, each at 1280x800 and at 400x800 CSS
pixels (NAME-1280.png, NAME-400.png). The page's content is the window
pictures' own (the same devices, texts, files and offer), sent for real by
a phone in another network namespace.

Run inside the desk's namespace by scripts/screenshots, with PHONE_NS set:
  desktop_page_screenshots.py PELNOR_SERVICE OUTPUT_DIR
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop_page_login as page  # noqa: E402

service, out = sys.argv[1:3]
phone_ns = os.environ["PHONE_NS"]
desk = "http://192.168.1.20:8080"
sizes = ((1280, 800), (400, 800))


def phone(*command, source="192.168.1.23", background=False):
    """A command on the phone, from one of its two addresses (curl's)."""
    full = ["ip", "netns", "exec", phone_ns, *command]
    if command[0] == "curl":
        full[5:5] = ["--interface", source]
    if background:
        return subprocess.Popen(full, stdout=subprocess.DEVNULL)
    return subprocess.run(full, stdout=subprocess.PIPE, check=True, timeout=60).stdout


driver = page.browser("--hide-scrollbars")


def until(condition, seconds=30):
    WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition())


def css(selector):
    return driver.find_element(By.CSS_SELECTOR, selector)


def size(width, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


def unsettled():
    """What still moves or loads: empty once the page is still."""
    return driver.execute_script(
        "const waiting = [];"
        "if (document.body.dataset.ready !== 'true') waiting.push('rows');"
        # A lazy picture out of sight (a hidden tab's, a row below the fold) waits to be seen, not loaded.
        "const inSight = i => i.checkVisibility() && i.getBoundingClientRect().top < innerHeight;"
        "for (const i of document.images)"
        "  if (inSight(i) && !i.complete) waiting.push('image ' + (i.closest('[id]') || i).id);"
        "if (document.querySelector('#notice:popover-open')) waiting.push('notice');"
        "for (const a of document.getAnimations())"
        "  if (a.effect.getComputedTiming().iterations !== Infinity && !a.effect.target.classList.contains('fill'))"
        "    waiting.push('animation of ' + (a.effect.target.id || a.effect.target.className));"
        "return waiting;")


def shoot(name):
    for width, height in sizes:
        size(width, height)
        time.sleep(0.3)
        try:
            until(lambda: not unsettled())
        except Exception:
            sys.exit(f"{name}-{width}: the page never settled: {unsettled()}")
        path = os.path.join(out, f"{name}-{width}.png")
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print(path)
    size(*sizes[0])


def setting(key, value):
    driver.execute_async_script(
        "fetch('/api/settings', {method: 'POST', headers: {'Content-Type': 'application/json'},"
        " body: JSON.stringify({[arguments[0]]: arguments[1]})}).then(arguments[2])", key, value)


def tab(name):
    css(f"#tab-{name}").click()
    until(lambda: css(f"#panel-{name}").is_displayed())


try:
    link = subprocess.run([service, "--print-login-link"], stdout=subprocess.PIPE, text=True, check=True).stdout
    size(*sizes[0])
    page.log_in(driver, link)
    shoot("30-desktop-page-empty")

    # What the window's pictures hold: two phones, four texts, three files (a fifth text comes
    # from the address always accepted below).
    for source in ("192.168.1.23", "192.168.1.41"):
        phone("python3", "-c", "import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM);"
              f" s.bind(('{source}', 0)); s.sendto(b'Android here', ('192.168.1.20', 4000))")
    for text in ("Hello from the phone", "Look at https://example.com/article?id=42",
                 "The train is late again, so we can meet at the caf\u00e9 by the station instead of the office: "
                 "I will bring the printed plans and the messages list so we can go through them together before "
                 "the meeting starts",
                 "https://example.com/a/very/long/address/without/any/blank/in/it/that/must/still/wrap/inside/"
                 "the/row?query=with&many=parts&and=more"):
        phone("curl", "-s", "--data-binary", text, desk + "/message")
    files = tempfile.mkdtemp()
    subprocess.run(["convert", "-size", "640x427", "gradient:#4A90D9-#0B2F4A", os.path.join(files, "holiday.jpg")],
                   check=True)
    with open(os.path.join(files, "notes.pdf"), "wb") as f:
        f.write(b"%PDF-1.4\n" + os.urandom(200000))
    long_name = "scan_of_the_signed_rental_agreement_for_the_new_flat_second_version_final_2026-12-15.pdf"
    with open(os.path.join(files, long_name), "wb") as f:
        f.write(os.urandom(2500000))
    for name in ("holiday.jpg", "notes.pdf", long_name):
        phone("curl", "-s", "-F", f"file=@{os.path.join(files, name)}", desk + "/file")
    # A phone paired through the QR code, and the other address always accepted when asked.
    page.pair(driver, desk, phone, "Pixel 7")
    setting("unpairedSenders", "ask")
    asked = phone("curl", "-s", "--data-binary", "Always from here", desk + "/message", source="192.168.1.41",
                  background=True)
    until(lambda: css("dialog.question-dialog[open]").is_displayed())
    css("dialog.question-dialog[open] .question-always").click()
    asked.wait(10)
    setting("unpairedSenders", "receive")
    until(lambda: css("#count-files").text == "3" and css("#count-devices").text == "2"
          and len(driver.find_elements(By.CSS_SELECTOR, "#paired-list .paired-row, #accepted-list .accepted-row")) == 2)
    time.sleep(1.5)  # the last transfer's row leaves 1 s after its end
    shoot("31-desktop-page-devices")
    tab("messages")
    shoot("32-desktop-page-messages")
    tab("files")
    css("#files-list .file-row .expand").click()
    shoot("33-desktop-page-files-expanded")

    # Uploads on their way: one, then a second from the other phone.
    for name in ("video.mp4", "IMG_0001.jpg"):
        with open(os.path.join(files, name), "wb") as f:
            f.write(os.urandom(48 << 20))
    uploads = [phone("curl", "-s", "--limit-rate", "3M", "-F", f"file=@{os.path.join(files, 'video.mp4')}",
                     desk + "/file", background=True)]
    until(lambda: css("#transfer-panel").is_displayed() and float(css("#transfer-percent").text.rstrip("%") or 0) >= 30)
    shoot("34-desktop-page-receiving")
    uploads.append(phone("curl", "-s", "--limit-rate", "1M", "-F", f"file=@{os.path.join(files, 'IMG_0001.jpg')}",
                         desk + "/file", source="192.168.1.41", background=True))
    until(lambda: css("#transfer-panel").get_attribute("data-count") == "2")
    time.sleep(1)
    shoot("35-desktop-page-receiving-two")
    for upload in uploads:
        upload.kill()
        upload.wait()
    until(lambda: not css("#transfer-panel").is_displayed())

    # The window's offer: three files, the first ticked.
    offer = {"android_name": "Pixel 7",
             "file_list_for_accept": [{"name": "IMG_2041.jpg", "size": "3481920", "type": "image/jpeg"},
                                      {"name": "recording.m4a", "size": "1048576", "type": "audio/mp4"},
                                      {"name": "notes.txt", "size": "null", "type": "null"}]}
    answer = phone("curl", "-s", "-H", "Content-Type: application/json", "--data-binary", json.dumps(offer),
                   desk + "/send_file_accept_notification", background=True)
    until(lambda: css("dialog.offer-dialog[open]").is_displayed())
    css("dialog.offer-dialog[open] .offer-check").click()
    shoot("36-desktop-page-offer-dialog")
    css("dialog.offer-dialog[open] .reject-all").click()
    until(lambda: css("dialog.confirm[open]").is_displayed())
    css("dialog.confirm[open] .confirm").click()
    answer.wait(10)

    tab("devices")
    css("#send-from-phone").click()
    until(lambda: css("#send-dialog").is_displayed())
    shoot("37-desktop-page-send-dialog")
finally:
    driver.quit()
