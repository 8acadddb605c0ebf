"""The send page at a phone's size (412x915 CSS pixels), as make screenshots
shows it, in the dark and the light look: empty, then with files sent, one
refused, one on its way, one cancelled and a text sent; and the page a
browser gets at the bare address.
  page_screenshots.py URL OUTPUT_DIR
"""
import base64
import os
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

url, out = sys.argv[1:3]
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for flag in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu", "--hide-scrollbars",
             "--window-size=412,915", f"--user-data-dir={tempfile.mkdtemp()}"):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def scheme(value):
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": value}]})


def shoot(name):
    """The page in the dark look as `name`, in the light one as `name`-light."""
    for value, suffix in (("dark", ""), ("light", "-light")):
        scheme(value)
        time.sleep(0.3)
        path = os.path.join(out, name + suffix + ".png")
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print(path)


def until(condition):
    WebDriverWait(driver, 30, poll_frequency=0.05).until(lambda d: condition())


try:
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 412, "height": 915, "deviceScaleFactor": 2, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    driver.get(url.rsplit("/", 1)[0] + "/")
    shoot("15-send-page-bare-address")
    driver.get(url)
    shoot("15-send-page")

    files = tempfile.mkdtemp()
    picks = {"IMG_2041.jpg": 3481920, "PXL_20240601_183512345_holiday_at_the_lake.jpg": 1258291,
             "report\u200b.pdf": 1000, "holiday video.mp4": 64 << 20, "old backup.zip": 1 << 20}
    for name, size in picks.items():
        with open(os.path.join(files, name), "wb") as f:
            f.write(os.urandom(size))
    path = lambda names: "\n".join(os.path.join(files, n) for n in names)
    inp = driver.find_element(By.ID, "files")
    inp.send_keys(path(list(picks)[:3]))
    rows = lambda: driver.find_elements(By.CSS_SELECTOR, "#files-list .file")
    until(lambda: len(rows()) == 3 and all(r.get_attribute("data-state") in ("done", "refused") for r in rows()))
    text = driver.find_element(By.ID, "text")
    text.send_keys("https://example.com/recipe")
    driver.find_element(By.ID, "send").click()
    until(lambda: driver.find_element(By.ID, "text-status").text == "Sent")

    # A slow link, so that the video is caught on its way; the backup behind it is cancelled.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": False, "latency": 20, "downloadThroughput": -1, "uploadThroughput": 4 << 20})
    inp.send_keys(path(list(picks)[3:]))
    until(lambda: len(rows()) == 5)
    rows()[4].find_element(By.CLASS_NAME, "cancel").click()
    until(lambda: int(rows()[3].find_element(By.TAG_NAME, "progress").get_attribute("value")) >= 30)
    shoot("16-send-page-sending")
finally:
    driver.quit()
