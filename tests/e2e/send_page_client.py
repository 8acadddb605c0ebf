"""The send page in a real browser (headless Chromium through Selenium), as a
phone would use it. Run inside the phone's network namespace by
send_page_test.sh; prints one line per step and exits non-zero on the first
failure.

  send_page_client.py URL FILES_DIR DOWNLOADS DESKTOP_LOG PHONE_INTERFACE
"""
import glob
import os
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

url, files_dir, downloads, desktop_log, interface = sys.argv[1:6]


def step(text):
    print(text, flush=True)


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
                 "--window-size=412,915", f"--user-data-dir={tempfile.mkdtemp()}"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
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
    return glob.glob(os.path.join(downloads, ".pelnor-upload-*.part"))


def shape(tc_args):
    subprocess.run(["tc", "qdisc", "replace" if tc_args else "del", "dev", interface, "root", *tc_args],
                   check=bool(tc_args))


driver = browser()
try:
    driver.get(url)
    if driver.title != "Send to Pelnor":
        fail(f"title is {driver.title!r}")

    # Three files chosen at once: sent one after another, each arrives byte-exact.
    chosen = sorted(os.listdir(files_dir))
    chosen = [c for c in chosen if c != "cancel-me.bin"]
    driver.find_element(By.ID, "files").send_keys("\n".join(os.path.join(files_dir, c) for c in chosen))
    wait(driver, 30, lambda: len(rows(driver)) == 3 and all(r.get_attribute("data-state") == "done" for r in rows(driver)),
         "the three files were not all sent")
    summary = driver.find_element(By.ID, "summary").text
    if summary != "All 3 files sent":
        fail(f"summary reads {summary!r}")
    step("three files sent: " + ", ".join(chosen))

    # At phone size nothing scrolls sideways, long names included.
    widths = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
    if widths[1] != 412 or widths[0] > widths[1]:
        fail(f"the page is {widths[0]} px wide in a {widths[1]} px window")
    step(f"no sideways scroll at {widths[1]} px")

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
    driver.find_element(By.ID, "files").send_keys(os.path.join(files_dir, "cancel-me.bin"))
    row = row_named(driver, "cancel-me.bin")
    wait(driver, 10, lambda: row.get_attribute("data-state") == "sending"
         and int(row.find_element(By.TAG_NAME, "progress").get_attribute("value")) >= 10, "the upload did not start")
    row.find_element(By.CLASS_NAME, "cancel").click()
    wait(driver, 5, lambda: row.get_attribute("data-state") == "cancelled", "the upload was not cancelled")
    shape([])
    deadline = time.time() + 10
    while time.time() < deadline:
        with open(desktop_log, encoding="utf-8", errors="replace") as log:
            aborted = any(line.startswith("Error processing file: ") for line in log)
        if aborted and not leftovers():
            break
        time.sleep(0.05)
    else:
        fail(f"after the cancel: log line seen {aborted}, left in Downloads {leftovers()}")
    if os.path.exists(os.path.join(downloads, "cancel-me.bin")):
        fail("the cancelled file was saved")
    if driver.find_element(By.ID, "summary").text != "3 files sent, 1 file not sent":
        fail("summary after the cancel reads " + driver.find_element(By.ID, "summary").text)
    step("cancelled midway, no partial file left")

    # One tap sends it again.
    row.find_element(By.CLASS_NAME, "retry").click()
    wait(driver, 30, lambda: row.get_attribute("data-state") == "done", "the retried file was not sent")
    step("sent again with one tap")
finally:
    driver.quit()
