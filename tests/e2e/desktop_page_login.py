"""What the desktop page's browser test and its screenshots share: headless
Chromium as both drive it, the login through a link the service printed,
and a phone paired through the page's QR code, read as a camera would."""
import json
import os
import subprocess
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_client import chromium


def browser(*flags):
    """Headless Chromium at 1280x800 with a fresh profile, keeping the page's console; `flags` besides."""
    return chromium(*flags, size="1280,800", console=True)


def page_ready(driver):
    """The page's socket is open and its rows are built."""
    body = driver.find_element(By.CSS_SELECTOR, "body")
    return body.get_attribute("data-ws") == "open" and body.get_attribute("data-ready") == "true"


def log_in(driver, link, seconds=10):
    """Opens a login link; returns once the page is on its own port and ready, else raises
    selenium's TimeoutException."""
    driver.get(link.strip())
    WebDriverWait(driver, seconds, poll_frequency=0.05).until(
        lambda d: d.current_url.endswith(":8081/") and page_ready(d))


def pair(driver, desk, phone, name):
    """Pairs a phone through the QR code the page shows for desk's send page; `phone(*command)`
    runs a command on the phone and gives its output. The phone's key."""
    svg = driver.execute_async_script(
        "fetch('/api/qr.svg?text=' + encodeURIComponent(arguments[0])).then(r => r.text()).then(arguments[1])",
        desk + "/send")
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "qr.svg"), "w") as f:
            f.write(svg)
        subprocess.run(["rsvg-convert", "-z", "8", "-b", "white", os.path.join(folder, "qr.svg"), "-o",
                        os.path.join(folder, "qr.png")], check=True)
        scanned = subprocess.run(["zbarimg", "-q", "--raw", os.path.join(folder, "qr.png")], stdout=subprocess.PIPE,
                                 text=True, check=True).stdout.strip()
    answer = phone("curl", "-s", "--max-time", "10", "-H", "Content-Type: application/json", "--data-binary",
                   json.dumps({"code": scanned.split("#pair=")[1], "name": name}), desk + "/pair")
    return json.loads(answer)["key"]
