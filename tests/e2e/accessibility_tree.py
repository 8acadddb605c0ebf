"""The window's accessibility tree as a screen reader reads it (AT-SPI).

  accessibility_tree.py names      every control has a role and a name
  accessibility_tree.py progress   the transfer panel reports its value
  accessibility_tree.py alert TEXT an alert (a message bar) that begins with TEXT shows

Prints what it found; exits 1 with the reason when a check fails."""

import re
import sys
import time

import pyatspi

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_RADIO_BUTTON,
}


def fail(reason):
    print("FAIL:", reason)
    sys.exit(1)


def application(name="Pelnor", seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    fail("no application named %s on the accessibility bus" % name)


def walk(node, depth=0, last_first=False):
    if node is None or depth > 60:
        return
    yield node
    children = list(node)
    for child in reversed(children) if last_first else children:
        yield from walk(child, depth + 1, last_first)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def check_names(app):
    controls = [n for n in walk(app) if n.getRole() in CONTROLS and showing(n)]
    if not controls:
        fail("no controls in the tree")
    nameless = [n.getRoleName() for n in controls if not n.name.strip()]
    if nameless:
        fail("controls without a name: %s" % nameless)
    names = sorted({n.name for n in controls})
    tabs = [n.name for n in controls if n.getRole() == pyatspi.ROLE_PAGE_TAB]
    for label in ("Devices", "Messages", "Files", "Shared"):
        if not any(re.fullmatch(label + r", \d+", tab) for tab in tabs):
            fail("no tab named %r with its count among %s" % (label, tabs))
    print("named controls:", names)


def check_progress(app, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for node in walk(app):
            if node.getRole() != pyatspi.ROLE_PROGRESS_BAR:
                continue
            # "Receiving <name>, <percent>%"; the value too where Qt gives one.
            match = re.fullmatch(r"Receiving .+, (\d+\.\d)%", node.name)
            if not match:
                continue
            value = float(match.group(1))
            try:
                value = node.queryValue().currentValue
            except NotImplementedError:
                pass
            if 0 < value < 100:
                print("progress bar: %s, value %.1f, %s" % (node.name, value, node.description))
                if not node.description.startswith("Speed: "):
                    fail("the progress bar's description is %r" % node.description)
                return
        time.sleep(0.2)
    fail("no progress bar with a value between 0 and 100 while a file arrived")


def check_alert(app, text, seconds=10):
    # Bars lie over everything else, among the window's last children: the
    # walk starts there, as a bar shows for a few seconds only and a first
    # walk of the whole tree is slow (Qt builds it as it is asked).
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for node in walk(app, last_first=True):
            if node.getRole() == pyatspi.ROLE_ALERT and showing(node) and node.name.startswith(text):
                print("alert:", node.name)
                return
        time.sleep(0.2)
    fail("no alert beginning with %r" % text)


if __name__ == "__main__":
    app = application()
    {"names": check_names, "progress": check_progress, "alert": check_alert}[sys.argv[1]](app, *sys.argv[2:])
