"""The send page in a real browser (headless Chromium through Selenium), as a
phone would use it. Run inside the phone's network namespace by
send_page_test.sh; prints one line per step and exits non-zero on the first
failure.

  send_page_client.py URL FILES_DIR DOWNLOADS DESKTOP_LOG PHONE_INTERFACE

FILES_DIR holds the files chosen together, plus cancel-me.bin (cancelled
midway, then sent again) and a file whose name starts with "refused" (a name
the desktop refuses).
"""
import glob
import os
import subprocess
import sys
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser_client import chromium, fail, step, PHONE_WINDOW

url, files_dir, downloads, desktop_log, interface = sys.argv[1:6]


def browser():
    driver = chromium(size=PHONE_WINDOW)
    # A phone's screen: 412x915 CSS pixels, touch, no hover.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    return driver


def rows(driver):
    return driver.find_elements(By.CSS_SELECTOR, "#files-list .file")


def row_named(driver, name):
    for row in rows(driver):
        if row.find_element(By.CLASS_NAME, "name").text == name:
            return row
    fail(f"no row for {name}")


def wait(driver, seconds, condition, what):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition())
    except Exception:
        fail(f"{what} (rows: {[r.text for r in rows(driver)]})")


def leftovers():
    return [path for pattern in (".pelnor-upload-*.part", ".pelnor-resume-*")
            for path in glob.glob(os.path.join(downloads, pattern))]


def style(driver, element, prop):
    return driver.execute_script("return getComputedStyle(arguments[0])[arguments[1]]", element, prop)


def luminance(css_colour):
    """Relative luminance (WCAG) of an rgb()/rgba() colour."""
    channels = [float(c) / 255 for c in css_colour[css_colour.index("(") + 1:-1].split(",")[:3]]
    linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def scheme(driver, value):
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": value}]})


# What a screen reader is told: every text a live region takes on, in order.
RECORD_LIVE_REGIONS = """
window.spoken = [];
const regions = () => document.querySelectorAll(
    '[aria-live]:not([aria-live="off"]), [role=status], [role=alert], [role=log]');
const last = new Map();
new MutationObserver(() => {
  for (const region of regions()) {
    const text = region.textContent.trim();
    if (text && last.get(region) !== text) window.spoken.push(text);
    last.set(region, text);
  }
}).observe(document.body, {subtree: true, childList: true, characterData: true, attributes: true});
"""


def shape(tc_args):
    subprocess.run(["tc", "qdisc", "replace" if tc_args else "del", "dev", interface, "root", *tc_args],
                   check=bool(tc_args))


driver = browser()
try:
    driver.get(url)
    if driver.title != "Send to Pelnor":
        fail(f"title is {driver.title!r}")
    scheme(driver, "dark")

    # The bare address, as a user types it: a page that leads to the send page.
    driver.get(url.rsplit("/", 1)[0] + "/")
    if driver.title != "Pelnor":
        fail(f"the bare address shows {driver.title!r}: {driver.find_element(By.TAG_NAME, 'body').text!r}")
    driver.find_element(By.CSS_SELECTOR, "a[href='/send']").click()
    wait(driver, 10, lambda: driver.title == "Send to Pelnor", "the bare address's link did not lead to the send page")
    step("the bare address leads to the send page")

    # Four files chosen at once: sent one after another, each arrives byte-exact.
    chosen = sorted(os.listdir(files_dir))
    refused_name = next(c for c in chosen if c.startswith("refused"))
    chosen = [c for c in chosen if c not in ("cancel-me.bin", refused_name)]
    driver.find_element(By.ID, "files").send_keys("\n".join(os.path.join(files_dir, c) for c in chosen))
    wait(driver, 30, lambda: len(rows(driver)) == 4 and all(r.get_attribute("data-state") == "done" for r in rows(driver)),
         "the four files were not all sent")
    summary = driver.find_element(By.ID, "summary").text
    if summary != "All 4 files sent":
        fail(f"summary reads {summary!r}")
    step("four files sent: " + ", ".join(chosen))

    # At phone size nothing scrolls sideways, and a long name is shown whole,
    # wrapped over lines, not cut.
    widths = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
    if widths[1] != 412 or widths[0] > widths[1]:
        fail(f"the page is {widths[0]} px wide in a {widths[1]} px window")
    longest = max(chosen, key=len)
    name = row_named(driver, longest).find_element(By.CLASS_NAME, "name")
    fits = driver.execute_script("const e = arguments[0]; return [e.scrollWidth, e.clientWidth, e.clientHeight,"
                                 " parseFloat(getComputedStyle(e).lineHeight)]", name)
    if fits[0] > fits[1] or fits[2] < 2 * fits[3]:
        fail(f"the long name is cut or on one line (scroll width, width, height, line height: {fits})")
    step(f"no sideways scroll at {widths[1]} px; a {len(longest)}-character name wraps over {fits[2] / fits[3]:.0f} lines")

    # A text, sent with Ctrl+Enter.
    text = driver.find_element(By.ID, "text")
    text.send_keys("Hello from the browser \u2713")
    text.send_keys(Keys.CONTROL, Keys.ENTER)
    wait(driver, 10, lambda: driver.find_element(By.ID, "text-status").text == "Sent", "the text was not sent")
    if text.get_attribute("value") != "":
        fail("the text field was not emptied after sending")
    step("text sent")

    # A large file cancelled midway: nothing of it stays in Downloads. The
    # phone's link is slowed so that there is a midway to cancel at.
    shape(["tbf", "rate", "40mbit", "burst", "64kb", "latency", "500ms"])
    driver.execute_script(RECORD_LIVE_REGIONS)
    driver.find_element(By.ID, "files").send_keys(os.path.join(files_dir, "cancel-me.bin"))
    row = row_named(driver, "cancel-me.bin")
    wait(driver, 10, lambda: row.get_attribute("data-state") == "sending"
         and int(row.find_element(By.TAG_NAME, "progress").get_attribute("value")) >= 10, "the upload did not start")
    # Each file's controls say which file they act on.
    names = [row.find_element(By.CLASS_NAME, "cancel").accessible_name,
             row.find_element(By.TAG_NAME, "progress").accessible_name]
    if names != ["Cancel cancel-me.bin", "cancel-me.bin"]:
        fail(f"the Cancel button and progress bar are named {names}")
    row.find_element(By.CLASS_NAME, "cancel").click()
    wait(driver, 5, lambda: row.get_attribute("data-state") == "cancelled", "the upload was not cancelled")
    # Cancelled on purpose: said so, not shown as a failure.
    status = row.find_element(By.CLASS_NAME, "status")
    error_colour = driver.execute_script("const e = document.createElement('i'); e.style.color = 'var(--error)';"
                                         " document.body.append(e); const c = getComputedStyle(e).color; e.remove();"
                                         " return c")
    if not status.text.endswith("Cancelled") or style(driver, status, "color") == error_colour:
        fail(f"the cancelled file reads {status.text!r} in {style(driver, status, 'color')}")
    if row.find_element(By.CLASS_NAME, "retry").accessible_name != "Retry cancel-me.bin":
        fail("the Retry button is named " + row.find_element(By.CLASS_NAME, "retry").accessible_name)
    shape([])
    deadline = time.time() + 10
    while leftovers() and time.time() < deadline:
        time.sleep(0.05)
    if leftovers():
        fail(f"after the cancel, left in Downloads: {leftovers()}")
    if os.path.exists(os.path.join(downloads, "cancel-me.bin")):
        fail("the cancelled file was saved")
    summary = driver.find_element(By.ID, "summary")
    if summary.text != "4 files sent, 1 cancelled" or "partly" in summary.get_attribute("class"):
        fail(f"summary after the cancel reads {summary.text!r} ({summary.get_attribute('class')})")
    step("cancelled midway, shown as cancelled, no partial file left")

    # A screen reader hears the file start and end, never its percentages.
    spoken = driver.execute_script("return window.spoken")
    if ("Sending cancel-me.bin" not in spoken or "cancel-me.bin cancelled" not in spoken
            or any("%" in text for text in spoken)):
        fail(f"the live regions said {spoken}")
    step(f"announced: {spoken}")

    # One tap sends it again.
    row.find_element(By.CLASS_NAME, "retry").click()
    wait(driver, 30, lambda: row.get_attribute("data-state") == "done", "the retried file was not sent")
    step("sent again with one tap")

    # A name the desktop cannot store: the reason, and no Retry that would fail again.
    driver.find_element(By.ID, "files").send_keys(os.path.join(files_dir, refused_name))
    refused = rows(driver)[-1]
    wait(driver, 10, lambda: refused.get_attribute("data-state") not in ("queued", "sending"), "the refused file hung")
    reason = refused.find_element(By.CLASS_NAME, "status").text
    buttons = [b.text for b in refused.find_elements(By.TAG_NAME, "button") if b.is_displayed()]
    if refused.get_attribute("data-state") != "refused" or "rename the file" not in reason or buttons:
        fail(f"the refused file is {refused.get_attribute('data-state')}, reads {reason!r}, offers {buttons}")
    step(f"refused name: {reason!r}, no Retry")

    # A light look for a light system, readable; the dark one for a dark system.
    body = driver.find_element(By.TAG_NAME, "body")
    for value, ground in (("light", lambda l: l > 0.8), ("dark", lambda l: l < 0.05)):
        scheme(driver, value)
        colours = [style(driver, body, "backgroundColor"), style(driver, body, "color")]
        status_colour = style(driver, row.find_element(By.CLASS_NAME, "status"), "color")
        if not ground(luminance(colours[0])) or contrast(*colours) < 7 or contrast(colours[0], status_colour) < 4.5:
            fail(f"under a {value} system the page is {colours}, a file's status {status_colour}")
    step("light and dark looks follow the system")

    # The text follows the browser's font size: set half again as large, every text grows with it.
    texts = ["header h1", "h2", ".drop .hint", ".file .name", ".file .status", ".icon-button", "#text", "footer",
             "#summary"]
    sizes = "return arguments[0].map(s => parseFloat(getComputedStyle(document.querySelector(s)).fontSize))"
    before = driver.execute_script(sizes, texts)
    driver.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": 24}})
    after = driver.execute_script(sizes, texts)
    fixed = [t for t, b, a in zip(texts, before, after) if abs(a / b - 1.5) > 0.01]
    if fixed:
        fail(f"text of a fixed size: {fixed} ({before} -> {after})")
    widths = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
    if widths[0] > widths[1]:
        fail(f"with a larger font the page is {widths[0]} px wide in a {widths[1]} px window")
    step("the text follows the browser's font size")
finally:
    driver.quit()
