"""The desktop page's side of bench/desktop_page, in headless Chromium.
Prints one JSON object on standard output.

  desktop_page_browser.py paint LINK ROUNDS
      Logs in through LINK, then loads the page ROUNDS times. Each load:
      "arrived", the snapshot's arrival (ms from the navigation); "shown",
      the first frame after the snapshot is applied; "ready", the first frame after every row is built;
      "longest", the longest task meanwhile; "tab", from a click on the
      Messages tab to the next frame. Medians over the rounds.

  desktop_page_browser.py live LINK LINK2 FILE
      Logs in through LINK, then sends FILE (curl to the service's :8080)
      while three parties note each transfer percent the service sends: a
      plain WebSocket client here (logged in through LINK2: the service's
      moment), a bare WebSocket in a tab of its own (the browser's own
      delivery) and the page's DOM (#transfer-percent), also the frame after
      it. Delays from the first to each of the others, p50 and p99, in ms.
"""
import asyncio
import json
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websockets
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

page = "http://127.0.0.1:8081/"

# Noted by the page from its start: the snapshot's arrival, the frame after it
# shows, the frame after every row is built, and the longest task.
PAINT_PROBE = """
window.bench = {longest: 0};
const Socket = WebSocket;
window.WebSocket = function (...args) {
  const ws = new Socket(...args);
  ws.addEventListener('message', () => { if (bench.arrived === undefined) bench.arrived = performance.now(); });
  return ws;
};
try {
  new PerformanceObserver(list => {
    for (const e of list.getEntries()) bench.longest = Math.max(bench.longest, e.duration);
  }).observe({type: 'longtask', buffered: true});
} catch (e) {}
const frameAfter = name => requestAnimationFrame(() => setTimeout(() => { bench[name] = performance.now(); }, 0));
new MutationObserver(() => {
  const body = document.body;
  if (!body) return;
  if (!bench.opened && body.dataset.ws === 'open') { bench.opened = true; frameAfter('shown'); }
  if (bench.opened && !bench.built && body.dataset.ready === 'true') { bench.built = true; frameAfter('ready'); }
}).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-ws', 'data-ready']});
"""

TAB_SWITCH = """
const done = arguments[arguments.length - 1];
const start = performance.now();
document.getElementById('tab-messages').click();
requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
"""

# In the page: when #transfer-percent changes, and the frame after.
LIVE_PROBE = """
window.live = {dom: [], frame: []};
const now = () => performance.timeOrigin + performance.now();
const pill = document.getElementById('transfer-percent');
new MutationObserver(() => {
  const text = pill.textContent;
  live.dom.push([now(), text]);
  requestAnimationFrame(() => setTimeout(() => live.frame.push([now(), text]), 0));
}).observe(pill, {childList: true, characterData: true, subtree: true});
"""

# In a tab of its own (another document of the page's origin): a bare
# WebSocket to /events, noting when each percent arrives.
BARE_PROBE = """
window.live = {bare: []};
const ws = new WebSocket('ws://' + location.host + '/events');
ws.onmessage = e => {
  const t = performance.timeOrigin + performance.now();
  const frame = JSON.parse(e.data);
  if (frame.transfer) live.bare.push([t, frame.transfer.progressText]);
};
return new Promise(resolve => { ws.onopen = () => resolve(true); });
"""


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu",
                 "--window-size=1280,800", f"--user-data-dir={tempfile.mkdtemp()}"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def until(driver, condition, seconds=120):
    WebDriverWait(driver, seconds, poll_frequency=0.01).until(lambda d: condition())


def paint(link, rounds):
    driver = browser()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PAINT_PROBE})
        driver.get(link)
        until(driver, lambda: driver.execute_script("return window.bench && bench.ready !== undefined"))
        results = []
        for _ in range(rounds):
            driver.get(page)
            until(driver, lambda: driver.execute_script("return bench.ready !== undefined"))
            figures = driver.execute_script(
                "return {arrived: bench.arrived, shown: bench.shown, ready: bench.ready, longest: bench.longest}")
            figures["tab"] = driver.execute_async_script(TAB_SWITCH)
            figures["rows"] = driver.execute_script(
                "return document.querySelectorAll('.message-row').length + document.querySelectorAll('.file-row').length")
            results.append(figures)
        return {key: statistics.median(r[key] for r in results) for key in results[0]}
    finally:
        driver.quit()


def cookie_of(link):
    """Logs in through `link` without following the redirect: the session's cookie."""
    class Stay(urllib.request.HTTPRedirectHandler):
        def redirect_request(self, *args):
            return None
    try:
        urllib.request.build_opener(Stay).open(link)
    except urllib.error.HTTPError as answer:
        return answer.headers["Set-Cookie"].split(";")[0]
    raise SystemExit("the second link did not log in")


def live(link, link2, file):
    reference = []
    stop = threading.Event()
    connected = threading.Event()

    async def listen():
        async with websockets.connect(page.replace("http", "ws") + "events", max_size=None,
                                      extra_headers={"Cookie": cookie_of(link2)}) as ws:
            connected.set()
            while not stop.is_set():
                try:
                    text = await asyncio.wait_for(ws.recv(), 0.5)
                except asyncio.TimeoutError:
                    continue
                t = time.time() * 1000
                frame = json.loads(text)
                if "transfer" in frame:
                    reference.append((t, frame["transfer"]["progressText"]))

    listener = threading.Thread(target=lambda: asyncio.run(listen()))
    listener.start()
    connected.wait(10)
    driver = browser()
    try:
        driver.get(link)
        until(driver, lambda: driver.execute_script("return document.body.dataset.ws === 'open'"))
        page_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        bare_tab = driver.current_window_handle
        driver.get(page + "api/qr.svg?text=bench")
        driver.execute_script(BARE_PROBE)
        driver.switch_to.window(page_tab)
        driver.execute_cdp_cmd("Page.bringToFront", {})
        driver.execute_script(LIVE_PROBE)
        started = time.time()
        answer = subprocess.run(["curl", "-sS", "-F", f"file=@{file}", "http://127.0.0.1:8080/file"],
                                stdout=subprocess.PIPE, text=True, check=True).stdout
        seconds = time.time() - started
        if answer != "File received successfully":
            raise SystemExit(f"the upload was answered {answer!r}")
        time.sleep(1.5)
        seen = driver.execute_script("return live")
        driver.switch_to.window(bare_tab)
        seen.update(driver.execute_script("return live"))
    finally:
        driver.quit()
        stop.set()
        listener.join()

    def first_times(pairs):
        times = {}
        for t, text in pairs:
            times.setdefault(text, t)
        return times

    service = first_times(reference)
    result = {"percents": len(service), "seconds": seconds}
    for party in ("bare", "dom", "frame"):
        shown = first_times(seen[party])
        delays = sorted(shown[text] - t for text, t in service.items() if text in shown)
        result[party + "_matched"] = len(delays)
        result[party + "_p50"] = statistics.median(delays)
        result[party + "_p99"] = delays[min(len(delays) - 1, int(len(delays) * 0.99))]
        result[party + "_max"] = delays[-1]
    return result


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "paint":
        print(json.dumps(paint(sys.argv[2], int(sys.argv[3]))))
    elif mode == "live":
        print(json.dumps(live(*sys.argv[2:5])))
    else:
        raise SystemExit(f"no mode {mode}")
