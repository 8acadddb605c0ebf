#!/usr/bin/env python3
"""The desktop page of Pelnor.exe, worked in Chromium from Linux (run inside
the desk's namespace) for windows_app_test.sh:
  windows_app_page.py LINK lists NAME   the Files tab lists NAME
  windows_app_page.py LINK chooses NAME the Shared tab's Choose Files is
                                        clicked, and the tab then lists NAME
  windows_app_page.py LINK settings WHAT
      the settings dialog: WHAT is "start-at-login:on|off" (the switch
      turned), "folder:<folder>" (the folder changed, then Restart Now) or
      "shows:<folder>" (the folder, no restart waiting)
Exit status 0 when it went so; otherwise the page's text is printed."""
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_client import chromium

link, check, argument = sys.argv[1:4]
driver = chromium()
find = lambda id: driver.find_element(By.ID, id)
wait = WebDriverWait(driver, 20, poll_frequency=0.1)
answered = lambda action: driver.execute_script(
    "return performance.getEntriesByType('resource').some(e => e.name.endsWith(arguments[0]) && e.responseEnd > 0)",
    "/api/" + action)


def lists(name):
    driver.find_element(By.CSS_SELECTOR, "#tab-files").click()
    wait.until(lambda d: any(name in row.text for row in d.find_elements(By.CSS_SELECTOR, "#files-list .file-row")))


def chooses(name):
    driver.find_element(By.CSS_SELECTOR, "#tab-shared").click()
    wait.until(lambda d: find("choose-files").is_displayed())
    find("choose-files").click()
    WebDriverWait(driver, 60, poll_frequency=0.2).until(
        lambda d: any(name in row.text for row in d.find_elements(By.CSS_SELECTOR, "#panel-shared .shared-row")))


def settings(what):
    mode, value = what.split(":", 1)
    find("settings-button").click()
    wait.until(lambda d: find("settings-dialog").get_attribute("open") is not None)
    switches = [i.get_attribute("data-key") for i in driver.find_elements(By.CSS_SELECTOR, "#settings-dialog input[role=switch]")
                if i.is_displayed()]
    assert switches == ["startAtLogin", "openLinksAutomatically"], f"switches shown: {switches}"
    if mode == "start-at-login":
        switch = find("setting-start-at-login")
        assert switch.is_selected() != (value == "on"), "the switch is already where it should go"
        switch.click()
        wait.until(lambda d: answered("settings"))
    elif mode == "folder":
        field = find("setting-folder")
        field.clear()
        field.send_keys(value)
        find("setting-folder-change").click()
        wait.until(lambda d: find("settings-restart-note").is_displayed() and find("settings-restart").is_displayed())
        find("settings-restart").click()
        wait.until(lambda d: answered("restart"))
    else:
        assert find("setting-folder").get_attribute("value") == value, find("setting-folder").get_attribute("value")
        assert not find("settings-restart-note").is_displayed(), "a restart is still waiting"


try:
    driver.get(link)
    wait.until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ws") == "open")
    {"lists": lists, "chooses": chooses, "settings": settings}[check](argument)
except Exception:
    print(f"at {driver.current_url}: {driver.find_element(By.TAG_NAME, 'body').text[:300]!r}")
    raise
finally:
    driver.quit()
