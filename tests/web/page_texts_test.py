"""The pages' texts: every catalog of web/i18n has the English one's texts
(no more, the same placeholders, the plural forms its language needs), and
the pages show a person nothing that does not come from the catalog.

  page_texts_test.py WEB_FOLDER

A page's markup is English and names its key on the element
(data-i18n="section.key", data-i18n-<attribute>="section.key"): each such
text must be the catalog's English, and a text or a shown attribute without
a key fails. In the scripts, a string that reads as words (two words, or a
capital and small letters) must be a catalog key given to t() unless it is
one of the few names a program reads, listed below. Counts (digits) are data.
Prints every fault found and exits 1 if there was one.
"""
import glob
import html.parser
import json
import os
import re
import sys

web = sys.argv[1]
faults = []
PAGES = ["desktop.html", "send.html", "not_found.html"]
SHOWN_ATTRIBUTES = ["title", "placeholder", "aria-label", "aria-description", "alt"]
# Not words for a person: the product's name.
UNTRANSLATED = {"Pelnor"}
# Strings that look like words and are read by a program: header names, key
# and drag-and-drop type names, an element's tag, a URL scheme, the service's
# answers the send page recognises, and the browser and system names the
# send page names itself by to the computer ("Chrome on Android").
PROGRAM_STRINGS = {"Content-Type", "X-Pelnor-Key", "Enter", "Escape", "Delete", "ArrowDown", "ArrowUp",
                   "Home", "End", "Files", "BUTTON", "https:",
                   "Content-Disposition", "Location", "Upload-Complete", "Upload-Length", "Upload-Offset",
                   "Pelnor-Relative-Path",
                   "file name not allowed", "File name too long", "No space left on device", "folder not allowed",
                   "Samsung Internet", "Edge", "Firefox", "Chrome", "Safari", "Browser", "Android", "Windows", "Linux"}
# The plural forms (Unicode CLDR) a language's texts must give beyond "other".
PLURAL_FORMS = {"ja": [], "zh-CN": [], "ru": ["one", "few", "many"]}
PLACEHOLDER = re.compile(r"\{(\w+)\}")


def fault(text):
    faults.append(text)


def flat(catalog):
    return {f"{section}.{key}": text for section, texts in catalog.items() for key, text in texts.items()}


def forms(text):
    return text.values() if isinstance(text, dict) else [text]


# ---- The catalogs ----------------------------------------------------------------------------

catalogs = {}
for path in sorted(glob.glob(os.path.join(web, "i18n", "*.json"))):
    with open(path, encoding="utf-8") as file:
        catalogs[os.path.basename(path)[:-5]] = flat(json.load(file))
english = catalogs["en"]

for language, catalog in catalogs.items():
    missing = sorted(set(english) - set(catalog))
    if missing:
        fault(f"{language}.json lacks {len(missing)} texts: " + ", ".join(missing))
    unknown = sorted(set(catalog) - set(english))
    if unknown:
        fault(f"{language}.json has texts English does not: " + ", ".join(unknown))
    for key in sorted(set(catalog) & set(english)):
        text, source = catalog[key], english[key]
        wanted = set(PLACEHOLDER.findall(" ".join(forms(source))))
        if isinstance(source, dict) != isinstance(text, dict):
            fault(f"{language}.json {key}: plural forms in one language only")
            continue
        if isinstance(text, dict):
            needed = {"other", *PLURAL_FORMS.get(language, ["one"])}
            if not needed <= set(text):
                fault(f"{language}.json {key}: lacks the plural forms {sorted(needed - set(text))}")
        for form in forms(text):
            if not form.strip():
                fault(f"{language}.json {key}: empty")
            if "<" in form:
                fault(f"{language}.json {key}: a '<' (the texts travel inside a script element)")
            found = set(PLACEHOLDER.findall(form))
            # A plural form may leave out the count ("once").
            if found != wanted and not (isinstance(text, dict) and found == wanted - {"n"}):
                fault(f"{language}.json {key}: placeholders {sorted(found)}, English has {sorted(wanted)}")


# ---- The pages ----------------------------------------------------------------------------------

def page_source(name):
    with open(os.path.join(web, name), encoding="utf-8") as file:
        text = file.read()
    return re.sub(r"<!-- include ([\w.-]+) -->\n", lambda m: page_source(m.group(1)), text)


class Markup(html.parser.HTMLParser):
    """Checks the texts and shown attributes of a page; collects its scripts."""
    VOID = {"meta", "link", "input", "br", "img", "use", "path", "rect", "circle", "stop", "source"}

    def __init__(self, page):
        super().__init__(convert_charrefs=True)
        self.page = page
        self.stack = []  # [tag, attributes, own text with slots as {name}]
        self.scripts = []
        self.keys = set()

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name in SHOWN_ATTRIBUTES:
            value = attributes.get(name)
            if not value:
                continue
            key = attributes.get("data-i18n-" + name)
            if key is None:
                fault(f"{self.page}: <{tag}> {name}={value!r} has no data-i18n-{name}")
            else:
                self.expect(key, value)
        if "data-slot" in attributes and self.stack:
            self.stack[-1][2].append("{" + attributes["data-slot"] + "}")
        if tag not in self.VOID:
            self.stack.append([tag, attributes, []])

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in self.VOID:
            self.stack.pop()

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, attributes, own = self.stack.pop()
            if "data-i18n" in attributes:
                self.expect(attributes["data-i18n"], "".join(own))
            if open_tag == tag:
                return

    def handle_data(self, data):
        if not self.stack:
            return
        tag, attributes, own = self.stack[-1]
        if tag == "script":
            if attributes.get("type") != "application/json":
                self.scripts.append(data)
            return
        if tag == "style" or any("data-slot" in a for _, a, _ in self.stack):
            return
        own.append(data)
        if data.strip() and not data.strip().isdigit() and "data-i18n" not in attributes and data.strip() not in UNTRANSLATED:
            fault(f"{self.page}: text without a key: {data.strip()!r}")

    def expect(self, key, shown):
        self.keys.add(key)
        shown = " ".join(shown.split())
        if key not in english:
            fault(f"{self.page}: no English text for {key}")
        elif " ".join(english[key].split()) != shown:
            fault(f"{self.page}: {key} shows {shown!r}, the catalog has {english[key]!r}")


def string_literals(script):
    """The script's string literals, a template's ${…} parts left out."""
    found, i = [], 0
    while i < len(script):
        c = script[i]
        if script.startswith("//", i):
            i = script.find("\n", i) % (len(script) + 1)
            continue
        if script.startswith("/*", i):
            i = script.index("*/", i) + 2
            continue
        if c == "/" and re.search(r"(^|[(,=\[!&|?:{};]|return)\s*$", script[max(0, i - 8):i]):
            i += 1
            in_class = False  # a regular expression: skipped
            while script[i] != "/" or in_class:
                if script[i] == "\\":
                    i += 1
                in_class = {"[": True, "]": False}.get(script[i], in_class)
                i += 1
            i += 1
            continue
        if c in "\"'`":
            j, text = i + 1, ""
            while script[j] != c:
                if script[j] == "\\":
                    text += script[j:j + 2]
                    j += 2
                elif c == "`" and script.startswith("${", j):
                    depth, j = 1, j + 2
                    while depth:
                        depth += {"{": 1, "}": -1}.get(script[j], 0)
                        j += 1
                    text += " "
                else:
                    text += script[j]
                    j += 1
            found.append(text)
            i = j + 1
            continue
        i += 1
    return found


# Words for a person: a capitalised word, three small words in a row, or a
# sentence's end. (Class lists and selectors are neither.)
WORDS = re.compile(r"(^|\s)[A-Z][a-z]+|[a-z]+ [a-z]+ [a-z]+|[a-z][.?!…:]$")
KEY = re.compile(r"^(\w+)\.(\w+)$")
used = set()
for page in PAGES:
    markup = Markup(page)
    markup.feed(page_source(page))
    used |= markup.keys
    for script in markup.scripts:
        for literal in string_literals(script):
            if KEY.match(literal) and literal in english:
                used.add(literal)
            elif WORDS.search(literal) and literal not in PROGRAM_STRINGS:
                fault(f"{page}: a script shows {literal!r} without the catalog")

unused = sorted(set(english) - used)
if unused:
    fault("texts no page uses: " + ", ".join(unused))

for text in faults:
    print("FAIL: " + text)
print(f"{len(catalogs)} catalogs, {len(english)} texts, {len(PAGES)} pages: " + ("faults" if faults else "all good"))
sys.exit(1 if faults else 0)
