"""Checks the links of generated HTML pages.

Usage: link_check.py LABEL PAGE...

Every href of an <A> or <LINK>, every src of an <IMG> and the URL of a
refresh <META> must name an existing file (relative to the page), and a
"#fragment" must name an anchor (<A name>, or any id) of that file. Links
with a scheme (http:, https:, mailto: ...) and links that leave the page's
directory are not part of the set and are skipped. A page that declares the
same anchor twice is reported too, since a link to it is ambiguous. The
src of a <SCRIPT> must name a file; where the pages' folder holds the search
index (search-index.js), every target it names is checked like a link, and
so is every page the sidebar data of a site (site-nav.js) names.

Pages are read as bytes: they may be UTF-8, Windows-1250 or Latin-1.
Prints one line per fault and exits 1 when there is any.
"""

import html.parser
import json
import os
import re
import sys

SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
REFRESH_URL = re.compile(r"url\s*=\s*(.*)$", re.IGNORECASE)


class PageParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []  # (line, kind, target)
        self.anchors = {}  # name -> first line
        self.duplicates = []  # (line, name)

    def _anchor(self, name):
        line = self.getpos()[0]
        if name in self.anchors:
            self.duplicates.append((line, name))
        else:
            self.anchors[name] = line

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        line = self.getpos()[0]
        if tag == "a" and "name" in values:
            self._anchor(values["name"] or "")
        if "id" in values:
            self._anchor(values["id"] or "")
        if tag in ("a", "link") and "href" in values:
            self.links.append((line, "href", values["href"] or ""))
        if tag in ("img", "script") and "src" in values:
            self.links.append((line, "src", values["src"] or ""))
        if tag == "meta" and (values.get("http-equiv") or "").lower() == "refresh":
            match = REFRESH_URL.search(values.get("content") or "")
            if match:
                self.links.append((line, "refresh", match.group(1).strip().strip("'\"")))

    handle_startendtag = handle_starttag


_parsed = {}


def parse(path):
    path = os.path.realpath(path)
    if path not in _parsed:
        parser = PageParser()
        with open(path, "rb") as page:
            parser.feed(page.read().decode("latin-1"))
        parser.close()
        _parsed[path] = parser
    return _parsed[path]


def is_page(path):
    return path.lower().endswith((".html", ".htm"))


def check_page(label, page):
    faults = []
    parser = parse(page)
    base = os.path.dirname(os.path.abspath(page))
    name = os.path.basename(page)
    for line, name_of_anchor in parser.duplicates:
        faults.append(f"{label}: {name}:{line}: anchor \"{name_of_anchor}\" is declared twice")
    for line, kind, target in parser.links:
        where = f"{label}: {name}:{line}: {kind} \"{target}\""
        if target == "":
            faults.append(f"{where}: empty link")
            continue
        if SCHEME.match(target):
            continue
        path, _, fragment = target.partition("#")
        path = path.partition("?")[0]
        if path.startswith("/") or path == ".." or path.startswith("../"):
            continue
        # Pages are read as Latin-1, byte for byte; a page name holds the
        # bytes of its file name (UTF-8 names included).
        file = os.path.join(base, os.fsdecode(path.encode("latin-1"))) if path else os.path.abspath(page)
        if not os.path.isfile(file):
            faults.append(f"{where}: no file \"{path}\"")
            continue
        if not fragment:
            continue
        if not is_page(file):
            faults.append(f"{where}: \"{path}\" is no page and has no anchors")
        elif fragment not in parse(file).anchors:
            faults.append(f"{where}: \"{path or name}\" has no anchor \"{fragment}\"")
    return faults, len(parser.links)


def check_search_index(label, directory):
    """The targets of the search index: page, then "#" and anchor."""
    faults = []
    path = os.path.join(directory, "search-index.js")
    with open(path, encoding="ascii") as script:
        text = script.read()
    prefix, suffix = "CorvaneSearchIndex(", ");\n"
    if not (text.startswith(prefix) and text.endswith(suffix)):
        return [f"{label}: search-index.js: not a call of CorvaneSearchIndex"], 0
    data = json.loads(text[len(prefix):-len(suffix)])
    entries = data["entries"].split("\n") if data["entries"] else []
    for number, entry in enumerate(entries, 1):
        kind, owner, page, anchor, name = entry.split("|", 4)
        where = f"{label}: search-index.js: entry {number} ({name})"
        if not (kind.isdigit() and int(kind) < len(data["kinds"])):
            faults.append(f"{where}: no kind {kind}")
        if owner and not (owner.isdigit() and int(owner) < len(data["owners"])):
            faults.append(f"{where}: no owner {owner}")
        if not (page.isdigit() and int(page) < len(data["pages"])):
            faults.append(f"{where}: no page {page}")
            continue
        file = os.path.join(directory, data["pages"][int(page)])
        if not os.path.isfile(file):
            faults.append(f"{where}: no file \"{data['pages'][int(page)]}\"")
        # Pages are read byte for byte (as Latin-1); the index's strings are
        # Unicode escapes of UTF-8 names.
        elif anchor and anchor.encode("utf-8").decode("latin-1") not in parse(file).anchors:
            faults.append(f"{where}: \"{data['pages'][int(page)]}\" has no anchor \"{anchor}\"")
    return faults, len(entries)


def check_site_nav(label, directory):
    """The pages of the sidebar data: a unit's and each of its types'."""
    faults = []
    with open(os.path.join(directory, "site-nav.js"), encoding="ascii") as script:
        text = script.read()
    prefix, suffix = "CorvaneNav(", ");\n"
    if not (text.startswith(prefix) and text.endswith(suffix)):
        return [f"{label}: site-nav.js: not a call of CorvaneNav"], 0
    pages = []
    for unit in json.loads(text[len(prefix):-len(suffix)])["units"]:
        pages.append(unit[1] or unit[0] + ".html")
        for entry in unit[2:]:
            name, _, page = entry[1:].partition("|")
            pages.append(page or name + ".html")
    for page in pages:
        if not os.path.isfile(os.path.join(directory, page)):
            faults.append(f"{label}: site-nav.js: no file \"{page}\"")
    return faults, len(pages)


def main(argv):
    if len(argv) < 3:
        print("usage: link_check.py LABEL PAGE...")
        return 2
    label, pages = argv[1], argv[2:]
    faults = []
    links = 0
    for page in pages:
        page_faults, page_links = check_page(label, page)
        faults += page_faults
        links += page_links
    for directory in sorted({os.path.dirname(os.path.abspath(page)) for page in pages}):
        if os.path.isfile(os.path.join(directory, "search-index.js")):
            index_faults, targets = check_search_index(label, directory)
            faults += index_faults
            links += targets
        if os.path.isfile(os.path.join(directory, "site-nav.js")):
            nav_faults, targets = check_site_nav(label, directory)
            faults += nav_faults
            links += targets
    for fault in faults:
        print(fault)
    print(f"{label}: {len(pages)} pages, {links} links, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
