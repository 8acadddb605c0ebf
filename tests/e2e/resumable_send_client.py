"""Resumable sends from the send page in a real browser (headless Chromium
through Selenium), run inside the phone's namespace by resumable_send_test.sh;
prints one line per step and exits non-zero on the first failure.

  resumable_send_client.py URL FILES_DIR DOWNLOADS DESKTOP_LOG PHONE_INTERFACE DESK_NS DESK_INTERFACE RESTART
"""
import json
import os
import re
import subprocess
import sys
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_client import chromium, fail, step, PHONE_WINDOW

url, files_dir, downloads, desktop_log, interface, desk, desk_interface, restart = sys.argv[1:9]
MiB = 1024 * 1024


def rows(driver):
    return driver.find_elements(By.CSS_SELECTOR, "#files-list .file")


def wait(driver, seconds, condition, what):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition())
    except Exception:
        fail(f"{what} (rows: {[r.text for r in rows(driver)]})")


def shape(tc_args):
    subprocess.run(["tc", "qdisc", "replace" if tc_args else "del", "dev", interface, "root", *tc_args],
                   check=bool(tc_args))


def desk_link(state):
    subprocess.run(["ip", "-n", desk, "link", "set", desk_interface, state], check=True)


def desk_received():
    """Bytes that reached the desk's interface (IP packets, headers included)."""
    links = json.loads(subprocess.run(["ip", "-n", desk, "-s", "-j", "link", "show", desk_interface],
                                      check=True, capture_output=True, text=True).stdout)
    return links[0]["stats64"]["rx"]["bytes"]


def log_lines():
    with open(desktop_log, encoding="utf-8", errors="replace") as log:
        return log.read().splitlines()


def percent(row):
    return int(row.find_element(By.TAG_NAME, "progress").get_attribute("value"))


def send(driver, name):
    driver.find_element(By.ID, "files").send_keys(os.path.join(files_dir, name))
    row = rows(driver)[-1]
    wait(driver, 10, lambda: row.get_attribute("data-state") == "sending", f"{name} did not start")
    return row


# Every text the row's status takes on, as it changes.
RECORD_STATUSES = """
window.statuses = [];
new MutationObserver(() => {
  for (const s of document.querySelectorAll('#files-list .status'))
    if (window.statuses[window.statuses.length - 1] !== s.textContent) window.statuses.push(s.textContent);
}).observe(document.getElementById('files-list'), {subtree: true, childList: true, characterData: true});
"""

driver = chromium(size=PHONE_WINDOW)
try:
    driver.get(url)
    driver.execute_script(RECORD_STATUSES)

    # The link cut for 15 s at about a third.
    shape(["tbf", "rate", "40mbit", "burst", "64kb", "latency", "500ms"])
    size = os.path.getsize(os.path.join(files_dir, "cut link.mp4"))
    before = desk_received()
    started = time.time()
    row = send(driver, "cut link.mp4")
    wait(driver, 30, lambda: percent(row) >= 33, "the upload did not reach a third")
    desk_link("down")
    cut = time.time()
    step(f"link cut at {percent(row)}% after {cut - started:.1f} s")
    wait(driver, 20, lambda: row.get_attribute("data-state") == "waiting", "the page never waited for the network")
    status = row.find_element(By.CLASS_NAME, "status").text
    if not status.endswith("Waiting for the network\u2026"):
        fail(f"the waiting row reads {status!r}")
    buttons = [b.text for b in row.find_elements(By.TAG_NAME, "button") if b.is_displayed()]
    if "Retry" not in buttons:
        fail(f"a waiting row offers {buttons}")
    step(f"{time.time() - cut:.1f} s after the cut: {status!r}, offers {buttons}")
    time.sleep(max(0.0, 15 - (time.time() - cut)))
    desk_link("up")
    back = time.time()
    wait(driver, 60, lambda: row.get_attribute("data-state") == "done", "the upload did not go on once the link was back")
    received = desk_received() - before
    step(f"sent {time.time() - back:.1f} s after the link came back; {received / MiB:.1f} MiB reached the desk"
         f" for {size / MiB:.0f} MiB ({received / size:.2f}x)")
    if received >= 2 * size:
        fail(f"{received} bytes reached the desk for a file of {size}")
    resumed = [line for line in log_lines() if line.startswith("Resuming cut link.mp4 at byte ")]
    if not resumed:
        fail("the service never resumed the upload")
    step(f"service: {resumed}")

    # The service killed past its first checkpoint, then started again.
    shape(["tbf", "rate", "200mbit", "burst", "256kb", "latency", "500ms"])
    row = send(driver, "killed service.mkv")
    wait(driver, 30, lambda: percent(row) >= 60, "the upload did not reach 60%")
    step(f"service killed at {percent(row)}%")
    subprocess.run([restart], check=True)
    wait(driver, 30, lambda: row.get_attribute("data-state") == "done", "the upload did not go on after the restart")
    resumed = [int(line.rsplit(" ", 1)[1]) for line in log_lines()
               if line.startswith("Resuming killed service.mkv at byte ")]
    if not resumed or resumed[0] < 64 * MiB:
        fail(f"after the restart the upload went on at bytes {resumed}, not past the first checkpoint")
    step(f"after the restart the upload went on at byte {resumed[0]} ({resumed[0] / MiB:.0f} MiB)")
    shape([])

    # A folder, chosen whole: one row, its file count, every file.
    album = os.path.join(files_dir, "\u00c9t\u00e9 2026")
    count = sum(len(names) for _, _, names in os.walk(album))
    total = sum(os.path.getsize(os.path.join(d, n)) for d, _, names in os.walk(album) for n in names)
    driver.find_element(By.ID, "folder").send_keys(album)
    row = rows(driver)[-1]
    if row.find_element(By.CLASS_NAME, "name").text != "\u00c9t\u00e9 2026":
        fail("the folder's row is named " + row.find_element(By.CLASS_NAME, "name").text)
    wait(driver, 60, lambda: row.get_attribute("data-state") == "done", "the folder was not sent")
    status = row.find_element(By.CLASS_NAME, "status").text
    if not status.startswith(f"{count} files \u00b7 "):
        fail(f"the folder's row reads {status!r} for {count} files of {total} bytes")
    progress = [s for s in driver.execute_script("return window.statuses") if s.startswith(f"{count} files") and "%" in s]
    if not progress:
        fail("the folder's row never showed its progress")
    step(f"folder: {status!r} (e.g. {progress[len(progress) // 2]!r})")
    # The summary counts the folder's files, not the folder as one.
    summary = driver.find_element(By.ID, "summary").text
    if max(int(n) for n in re.findall(r"\d+", summary) or ["0"]) < count:
        fail(f"the summary reads {summary!r} after a folder of {count} files")
    step(f"summary: {summary!r}")

    # A folder dropped on the page: read whole, past a reader's first batch.
    flat = os.path.join(files_dir, "Flat folder")
    centre = driver.execute_script("const r = document.getElementById('drop').getBoundingClientRect();"
                                   " return [r.x + r.width / 2, r.y + r.height / 2]")
    for kind in ("dragEnter", "dragOver", "drop"):
        driver.execute_cdp_cmd("Input.dispatchDragEvent", {"type": kind, "x": centre[0], "y": centre[1],
                               "data": {"items": [], "files": [flat], "dragOperationsMask": 1}})
    wait(driver, 10, lambda: rows(driver)[-1].find_element(By.CLASS_NAME, "name").text == "Flat folder",
         "the dropped folder has no row")
    row = rows(driver)[-1]
    wait(driver, 60, lambda: row.get_attribute("data-state") == "done", "the dropped folder was not sent")
    status = row.find_element(By.CLASS_NAME, "status").text
    if not status.startswith("151 files \u00b7 "):
        fail(f"the dropped folder's row reads {status!r}")
    step(f"dropped folder: {status!r}")
finally:
    driver.quit()
