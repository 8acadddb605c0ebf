"""The send page at a phone's size (412x915 CSS pixels), as make screenshots
shows it: empty, then with files sent, one on its way and a text sent.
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


def shoot(name):
    time.sleep(0.3)
    path = os.path.join(out, name + ".png")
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
    driver.get(url)
    shoot("15-send-page")

    files = tempfile.mkdtemp()
    picks = {"IMG_2041.jpg": 3481920, "Quarterly report – März.pdf": 1258291, "holiday video.mp4": 64 << 20}
    for name, size in picks.items():
        with open(os.path.join(files, name), "wb") as f:
            f.write(os.urandom(size))
    inp = driver.find_element(By.ID, "files")
    inp.send_keys("\n".join(os.path.join(files, n) for n in list(picks)[:2]))
    rows = lambda: driver.find_elements(By.CSS_SELECTOR, "#files-list .file")
    until(lambda: len(rows()) == 2 and all(r.get_attribute("data-state") == "done" for r in rows()))
    text = driver.find_element(By.ID, "text")
    text.send_keys("https://example.com/recipe")
    driver.find_element(By.ID, "send").click()
    until(lambda: driver.find_element(By.ID, "text-status").text == "Sent")

    # A slow link, so that the last file is caught on its way.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": False, "latency": 20, "downloadThroughput": -1, "uploadThroughput": 4 << 20})
    inp.send_keys(os.path.join(files, "holiday video.mp4"))
    until(lambda: len(rows()) == 3 and int(rows()[2].find_element(By.TAG_NAME, "progress").get_attribute("value")) >= 30)
    shoot("16-send-page-sending")
finally:
    driver.quit()
