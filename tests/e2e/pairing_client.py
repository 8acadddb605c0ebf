"""The send page pairing in a real browser (headless Chromium through
Selenium), as a phone that scanned the QR code. Run inside the phone's
network namespace by pairing_test.sh; prints one line per step and exits
non-zero on the first failure.

  pairing_client.py SCANNED_URL OPENED_FILE SHARE_COMMAND BIG_FILE BIG_SHA256 KEY_FILE

SCANNED_URL is the QR code's address ("…/send#pair=<code>"); OPENED_FILE is
where the desk's stand-in opener notes what it opened. SHARE_COMMAND runs a
desktop page action on the desk ("SHARE_COMMAND share-text '{"text": …}'");
BIG_FILE is a large file of the desk's, which the phone downloads and checks
against BIG_SHA256. KEY_FILE receives the phone's key, for curl's turn.
With AXE_JS set to axe-core's script, axe checks the page with what is
shared on it; serious and critical violations fail.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_client import chromium, fail, step, PHONE_WINDOW

scanned, opened_file, share_command, big_file, big_sha256, key_file = sys.argv[1:7]
downloads = tempfile.mkdtemp()


def wait(driver, seconds, condition, what):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition())
    except Exception:
        fail(f"{what} (status: {driver.find_element(By.ID, 'pairing').text!r})")


driver = chromium(size=PHONE_WINDOW,
                  prefs={"download.default_directory": downloads, "download.prompt_for_download": False})
driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})


def share(action, arguments):
    done = subprocess.run([share_command, action, json.dumps(arguments)], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"{action} failed on the desk: {done.stdout} {done.stderr}")


def axe(state):
    """axe-core on the page as it is; serious and critical violations fail."""
    if not os.environ.get("AXE_JS"):
        return
    with open(os.environ["AXE_JS"], encoding="utf-8") as f:
        driver.execute_script(f.read())
    result = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {resultTypes: ['violations']})"
        "   .then(r => done(r.violations.map(v => ({id: v.id, impact: v.impact, help: v.help,"
        "       nodes: v.nodes.map(n => n.target.join(' ') + ': ' + n.failureSummary)}))))"
        "   .catch(e => done([{id: 'axe failed', impact: 'critical', help: String(e), nodes: []}]));")
    for violation in result:
        step(f"  axe ({state}): {violation['impact']} {violation['id']}: {violation['help']} {violation['nodes'][:3]}")
    bad = [v["id"] for v in result if v["impact"] in ("serious", "critical")]
    if bad:
        fail(f"axe found serious or critical violations in {state}: {bad}")
    step(f"  axe: {state}: {len(result)} minor violations")


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        while block := f.read(1 << 20):
            digest.update(block)
    return digest.hexdigest()


def shared_rows():
    return driver.execute_script("""
        return [...document.querySelectorAll('#shared-list > li')].map(li => ({
            name: li.querySelector('.name').textContent,
            text: li.querySelector('.shared-text')?.textContent ?? null,
            link: li.querySelector('a.name') !== null,
            thumbnail: li.querySelector('.thumb img')?.naturalWidth ?? 0,
            unavailable: li.classList.contains('unavailable')}));""")
try:
    status = lambda: driver.find_element(By.ID, "pairing").text
    key = lambda: driver.execute_script("return localStorage.getItem('pelnor-key')")

    driver.get(scanned)
    wait(driver, 10, lambda: status() == "Paired with this computer", "not paired")
    if "#" in driver.current_url:
        fail("the pairing code stayed in the address bar: " + driver.current_url)
    if not key() or len(key()) != 64:
        fail(f"no key kept: {key()!r}")
    step("paired; the address bar shows " + driver.current_url)

    driver.refresh()
    wait(driver, 10, lambda: status() == "Paired with this computer", "not paired after a reload")
    step("still paired after a reload")

    driver.find_element(By.ID, "text").send_keys("https://example.com/from-the-phone")
    driver.find_element(By.ID, "send").click()
    wait(driver, 10, lambda: driver.find_element(By.ID, "text-status").text == "Sent", "the link was not sent")
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        with open(opened_file) as f:
            if "https://example.com/from-the-phone" in f.read():
                break
        time.sleep(0.05)
    else:
        fail("the phone's link was not opened on the desk")
    step("the phone's link opened on the desk")

    # What the computer shares: nothing yet, then each share shows live.
    shown = lambda i: driver.find_element(By.ID, i).is_displayed()
    wait(driver, 10, lambda: shown("shared") and shown("shared-empty"), "no empty shared list")
    step("the paired page shows: " + driver.find_element(By.ID, "shared-empty").text)
    text = "Door code: 4711\nLeave the parcel at the back.\n" + "x" * 3000
    share("share-text", {"text": text})
    share("share-path", {"path": big_file})
    picture = os.path.join(os.path.dirname(big_file), "photo.png")
    share("share-path", {"path": picture})
    started = time.monotonic()
    wait(driver, 5, lambda: len(shared_rows()) == 3, "the shares did not show live")
    step(f"three shares showed live in {time.monotonic() - started:.1f} s, without a reload")
    rows = shared_rows()
    if rows[0]["text"] != text:
        fail("the text is not shown whole")
    if not rows[1]["link"] or rows[1]["name"] != os.path.basename(big_file):
        fail(f"the file is no download link: {rows[1]}")
    wait(driver, 10, lambda: shared_rows()[2]["thumbnail"] > 0, "the picture has no thumbnail")
    step("the text is shown whole, the file is a link, the picture has a thumbnail")
    axe("what the computer shares")

    driver.find_element(By.CSS_SELECTOR, "#shared-list li.text button.copy").click()
    wait(driver, 5, lambda: driver.find_element(By.ID, "shared-status").get_attribute("textContent") == "Copied",
         "the text was not copied")
    copied = driver.execute_script("""
        const field = document.createElement('textarea');
        document.body.append(field);
        field.focus();
        document.execCommand('paste');
        const pasted = field.value;
        field.remove();
        return pasted;""")
    step("Copy says Copied" + (" and the clipboard holds the text" if copied == text else ""))

    # The browser's own download, through a short-lived link, byte-exact.
    started = time.monotonic()
    driver.find_elements(By.CSS_SELECTOR, "#shared-list a.name")[0].click()
    target = os.path.join(downloads, os.path.basename(big_file))
    size = os.path.getsize(big_file)
    deadline = time.monotonic() + 120
    while not (os.path.exists(target) and os.path.getsize(target) == size and
               not any(n.endswith(".crdownload") for n in os.listdir(downloads))):
        if time.monotonic() > deadline:
            fail(f"the download did not finish: {os.listdir(downloads)}")
        time.sleep(0.2)
    seconds = time.monotonic() - started
    if sha256_of(target) != big_sha256:
        fail("the downloaded file differs from the computer's")
    step(f"{size >> 20} MiB downloaded byte-exact in {seconds:.1f} s ({size / seconds / 2**20:.0f} MiB/s)")
    os.remove(target)

    with open(key_file, "w") as f:
        f.write(key())

    # A page without a key says how to pair, and sees nothing shared.
    driver.execute_script("localStorage.clear()")
    driver.refresh()
    wait(driver, 10, lambda: status() == "Scan the code in Pelnor's window to pair this phone", "no pairing hint")
    time.sleep(0.5)
    if shown("shared") or shared_rows():
        fail("a page that is not paired shows what is shared")
    step("without a key the page says how to pair and shows nothing shared")
finally:
    driver.quit()
