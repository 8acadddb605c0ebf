"""The send page pairing in a real browser (headless Chromium through
Selenium), as a phone that scanned the QR code. Run inside the phone's
network namespace by pairing_test.sh; prints one line per step and exits
non-zero on the first failure.

  pairing_client.py SCANNED_URL OPENED_FILE

SCANNED_URL is the QR code's address ("…/send#pair=<code>"); OPENED_FILE is
where the desk's stand-in opener notes what it opened.
"""
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

scanned, opened_file = sys.argv[1:3]


def step(text):
    print(text, flush=True)


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def wait(driver, seconds, condition, what):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition())
    except Exception:
        fail(f"{what} (status: {driver.find_element(By.ID, 'pairing').text!r})")


options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for flag in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
             "--window-size=412,915", f"--user-data-dir={tempfile.mkdtemp()}"):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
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

    # A page without a key says how to pair.
    driver.execute_script("localStorage.clear()")
    driver.refresh()
    wait(driver, 10, lambda: status() == "Scan the code in Pelnor's window to pair this phone", "no pairing hint")
    step("without a key the page says how to pair")
finally:
    driver.quit()
