#!/usr/bin/env python3
"""The window's catalogs against its sources.

check_translations.py catalogs TS_DIR
    Every message of every pelnor_<language>.ts translated: none unfinished,
    vanished or obsolete, no empty translation or plural form. Lists each
    missing text; exits 1 when there is one (with --warn, prints them as
    warnings and exits 0: the build's own reminder).

check_translations.py sources QML_DIR TS_DIR LUPDATE APP_DIR
    No user-visible QML text outside qsTr: a text property (text, title,
    label, Accessible.name, ToolTip.text, ...) whose value holds a string
    literal that is not qsTr's argument. And lupdate over QML_DIR and APP_DIR
    finds no source text the catalogs lack.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TEXT_PROPERTIES = (r"text|title|subtitle|label|placeholderText|confirmText|cancelText|actionText|"
                   r"Accessible\.name|Accessible\.description|ToolTip\.text|accessibleName")
# A binding of a text property, and the lines that carry on its expression
# (a line that ends in an operator or a comma, or begins with ? or :).
BINDING = re.compile(r"(?:^\s*|[{;,]\s*)(?:readonly\s+property\s+string\s+)?(" + TEXT_PROPERTIES + r")\s*:\s*(.*)$")
TRANSLATED = re.compile(r'qsTr\(\s*"(?:[^"\\]|\\.)*"\s*(?:,\s*"(?:[^"\\]|\\.)*")?')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def missing_translations(ts_dir):
    missing = []
    for ts in sorted(pathlib.Path(ts_dir).glob("pelnor_*.ts")):
        for message in ET.parse(ts).getroot().iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            forms = [f.text for f in translation.findall("numerusform")] if message.get("numerus") == "yes" \
                else [translation.text]
            if translation.get("type") in ("unfinished", "vanished", "obsolete") or not all(f and f.strip()
                                                                                           for f in forms):
                missing.append(f"{ts.name}: {source!r}")
    return missing


def untranslated_literals(qml_dir):
    found = []
    for qml in sorted(pathlib.Path(qml_dir).rglob("*.qml")):
        lines = qml.read_text(encoding="utf-8").splitlines()
        in_binding = False
        for number, line in enumerate(lines, 1):
            code = line.split("//", 1)[0] if not re.search(r'"[^"]*//', line) else line
            binding = BINDING.search(code)
            if binding:
                expression, in_binding = binding.group(2), True
            elif in_binding and re.match(r"\s*[?:+]", code):
                expression = code
            else:
                in_binding = False
                continue
            for literal in LITERAL.findall(TRANSLATED.sub("", expression)):
                if re.search(r"[A-Za-z]", literal):
                    found.append(f"{qml.relative_to(qml_dir)}:{number}: \"{literal}\"")
            in_binding = bool(re.search(r"[?:+,(]\s*$", code)) or in_binding and bool(re.match(r"\s*[?:]", code))
    return found


def texts_not_in_catalogs(ts_dir, lupdate, sources):
    with tempfile.TemporaryDirectory() as scratch:
        catalog = pathlib.Path(scratch) / "pelnor_de.ts"
        shutil.copy(pathlib.Path(ts_dir) / "pelnor_de.ts", catalog)
        out = subprocess.run([lupdate, "-no-obsolete", "-locations", "none", "-extensions", "cpp,hpp,qml", *sources,
                              "-ts", str(catalog)], capture_output=True, text=True, check=True).stdout
        if re.search(r"\(0 new and", out): return []
        return [repr(m.findtext("source")) for m in ET.parse(catalog).getroot().iter("message")
                if m.find("translation").get("type") == "unfinished" and not m.findtext("translation")]


def main(argv):
    if argv[1:2] == ["catalogs"]:
        missing = missing_translations(argv[2])
        warn = "--warn" in argv
        for line in missing:
            print(("warning: untranslated text in " if warn else "untranslated: ") + line)
        return 0 if warn or not missing else 1
    qml_dir, ts_dir, lupdate, app_dir = argv[2:6]
    problems = [f"not through qsTr: {x}" for x in untranslated_literals(qml_dir)]
    problems += [f"not in the catalogs: {x}" for x in texts_not_in_catalogs(ts_dir, lupdate, [qml_dir, app_dir])]
    print("\n".join(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
