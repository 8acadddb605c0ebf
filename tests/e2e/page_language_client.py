"""A page in a real browser set to another language (headless Chromium
through Selenium). Run by page_language_test.sh; prints one line per step and
exits non-zero on the first failure.

  page_language_client.py send LANGUAGE CATALOGS_DIR SEND_URL
  page_language_client.py desktop LANGUAGE CATALOGS_DIR LOGIN_LINK
"""
import json
import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_client import chromium, fail, step

page, language, catalogs, url = sys.argv[1:5]


def catalog(name):
    with open(os.path.join(catalogs, name + ".json"), encoding="utf-8") as file:
        return {f"{section}.{key}": text for section, texts in json.load(file).items() for key, text in texts.items()}


texts, english = catalog(language), catalog("en")


# --lang names the interface's language; headless, the languages the page
# reads and sends are --accept-lang's.
driver = chromium(f"--lang={language}", f"--accept-lang={language}")


def expect(what, shown, key):
    wanted = texts[key]
    if shown != wanted:
        fail(f"{what}: {shown!r}, the catalog has {wanted!r}")
    if wanted == english[key]:
        fail(f"{what}: {key} is English in {language}.json")


def shows(selector, key, attribute=None):
    element = driver.find_element(By.CSS_SELECTOR, selector)
    shown = element.get_attribute(attribute) if attribute else element.get_attribute("textContent").strip()
    expect(selector + (f" [{attribute}]" if attribute else ""), shown, key)


def wait_for(condition, what, seconds=10):
    try:
        WebDriverWait(driver, seconds).until(lambda _: condition())
    except Exception:
        fail("timed out waiting for " + what)


try:
    driver.get(url)
    document = driver.find_element(By.TAG_NAME, "html")
    if document.get_attribute("lang") != language or document.get_attribute("dir") != "ltr":
        fail(f"the document says lang={document.get_attribute('lang')} dir={document.get_attribute('dir')}")
    if page == "send":
        expect("the title", driver.title, "send.pageTitle")
        for selector, key, attribute in [("#files-title", "send.files", None),
                                         ("label[for=files]", "send.chooseFiles", None),
                                         ("#text-title", "send.textOrLink", None),
                                         ("#text", "send.textPlaceholder", "placeholder"),
                                         ("#send", "send.send", None),
                                         ("header p", "header.tagline", None),
                                         ("#pairing", "send.notPaired", None)]:
            shows(selector, key, attribute)
        # The folder's name stays where the sentence puts it.
        footer = driver.find_element(By.TAG_NAME, "footer").get_attribute("textContent")
        folder = driver.find_element(By.CSS_SELECTOR, "footer .folder").get_attribute("textContent")
        if footer != texts["send.savedIn"].replace("{folder}", folder):
            fail(f"the footer: {footer!r}")
        step(f"{language}: the send page's texts are the catalog's")
        # The service answers as it always does, whatever language the browser asks for.
        driver.find_element(By.ID, "text").send_keys(f"Bonjour from {language}")
        answered = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const sent = window.fetch;
            window.fetch = async (...request) => {
              const answer = await sent(...request);
              if (String(request[0]) === "/message") answer.clone().text().then(done);
              return answer;
            };
            document.getElementById("send").click();""")
        if answered != "Message received":
            fail(f"the text's answer: {answered!r}")
        wait_for(lambda: driver.find_element(By.ID, "text-status").text == texts["send.sent"], "the status Sent")
        step(f"{language}: a text sent: the service answered {answered!r}, the page says {texts['send.sent']!r}")
    else:
        wait_for(lambda: driver.find_element(By.TAG_NAME, "body").get_attribute("data-ws") == "open", "the events")
        for selector, key in [("#status-title", "desktop.serverRunning"), ("#tab-devices [data-i18n]", "desktop.devices"),
                              ("#tab-messages [data-i18n]", "desktop.messages"), ("#paired-heading", "desktop.pairedPhones"),
                              ("#connection-text", "desktop.connected"), ("#send-from-phone .label", "desktop.sendFromPhone")]:
            shows(selector, key)
        shows("#settings-button", "desktop.settings", "aria-label")
        step(f"{language}: the desktop page's texts are the catalog's")
finally:
    driver.quit()
