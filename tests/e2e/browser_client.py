"""What the browser tests' clients share: headless Chromium with a fresh
profile, and how a client reports a step and a failure."""
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PHONE_WINDOW = "412,915"  # a phone's screen in CSS pixels


def chromium(*flags, size=None, prefs=None, console=False):
    """Headless Chromium, `size` "width,height" when given, `flags` besides; `prefs` its
    preferences, `console` keeps the page's console for driver.get_log("browser")."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    window = [f"--window-size={size}"] if size else []
    for flag in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
                 f"--user-data-dir={tempfile.mkdtemp()}", *window, *flags):
        options.add_argument(flag)
    if prefs:
        options.add_experimental_option("prefs", prefs)
    if console:
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def step(text):
    print(text, flush=True)


def fail(text):
    step("FAIL: " + text)
    sys.exit(1)
