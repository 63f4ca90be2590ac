"""The search field of the HTML pages, used in headless Chromium.

Usage: search_browser.py CORVANE

Documents a small unit with --search, opens a class page from disk and checks
what a reader sees: the matches of a query in rank order (the name itself,
names that begin with it, names with a word that begins with it, the rest),
Enter on the first match, the arrow keys, Escape, a name made of markup
characters shown as text, and the Czech placeholder. Prints the time one
query takes in the browser.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

UNIT = """unit Lists;
{$mode objfpc}
interface
type
  TList = class
  public
    procedure Add(Item: Pointer);
    function Count: Integer;
  end;
  TStringList = class(TList)
  public
    procedure Sort;
  end;
  IListener = interface
    procedure Changed;
  end;
  TListItem = record X: Integer; end;
const
  ListSize = 10;
function List: TList;
function BlackList: Integer;
function Enlisted: Boolean;
operator < (const A, B: TListItem): Boolean;
implementation
end.
"""

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def document(program, work, *options):
    out = os.path.join(work, "out" + str(len(os.listdir(work))))
    with open(os.path.join(work, "Lists.pas"), "w") as source:
        source.write(UNIT)
    result = subprocess.run([program, "-E" + out, *options, "Lists.pas"], cwd=work,
                            capture_output=True, text=True, env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000"))
    if result.returncode != 0:
        print(result.stdout + result.stderr)
        raise SystemExit("corvane failed")
    return out


HITS = "Array.prototype.map.call(document.querySelectorAll('#CorvaneSearchHits a'), function (a) { return a.querySelector('.Name').textContent; })"
SHOWN = "(function () { var box = document.getElementById('CorvaneSearchHits'); return !!box && box.style.display !== 'none'; })()"


def query(browser, text):
    """Focuses the field, replaces its text and waits for the matches."""
    browser.evaluate("var f = document.getElementById('CorvaneSearch'); f.focus(); f.value = ''; true")
    browser.wait_for("typeof window.CorvaneSearchIndex === 'function'")
    browser.type_text(text)
    browser.wait_for(SHOWN)
    return browser.evaluate(HITS)


def main():
    program = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="corvane-search-")
    try:
        out = document(program, work, "--search")
        with Browser() as browser:
            page = "file://" + os.path.join(out, "TStringList.html")
            browser.open(page)
            check(browser.evaluate("document.getElementById('CorvaneSearch').placeholder") == "Search",
                  "English placeholder")
            # The index is loaded only when the field first gets the focus.
            check(browser.evaluate("document.querySelectorAll('script[src=\"search-index.js\"]').length") == 0,
                  "index loaded before the field had the focus")

            hits = query(browser, "list")
            expected = ["List", "Lists", "ListSize", "BlackList", "IListener", "TList", "TListItem",
                        "TStringList", "Enlisted"]
            check(hits == expected, "matches of 'list' in rank order: %s" % hits)
            row = browser.evaluate("document.querySelector('#CorvaneSearchHits a').textContent")
            check("function" in row and "Lists" in row, "first match names kind and owner: %r" % row)

            # Enter opens the first match: its detail entry on the unit page.
            target = browser.evaluate("document.querySelector('#CorvaneSearchHits a').getAttribute('href')")
            browser.press("Enter", key_code=13)
            browser.wait_for("location.pathname.endsWith('/Lists.html') && document.readyState === 'complete'")
            check(browser.evaluate("location.href").endswith(target), "Enter opened %s" % target)
            anchor = target.split("#", 1)[1] if "#" in target else ""
            check(anchor != "" and browser.evaluate("document.getElementsByName(%r).length" % anchor) == 1,
                  "the entry's anchor is on the page")

            # Arrow keys move, Enter opens the highlighted one; Escape closes.
            browser.open(page)
            query(browser, "count")
            members = browser.evaluate("document.querySelectorAll('#CorvaneSearchHits a').length")
            check(members == 1, "one match for 'count'")
            browser.evaluate("var f = document.getElementById('CorvaneSearch'); f.value = ''; true")
            query(browser, "tlist")
            browser.press("ArrowDown", key_code=40)
            browser.press("ArrowDown", key_code=40)
            active = browser.evaluate("document.querySelector('#CorvaneSearchHits a.Active .Name').textContent")
            check(active == "TListItem", "second ArrowDown highlights the second match, not %r" % active)
            browser.press("Escape", key_code=27)
            check(not browser.evaluate(SHOWN), "Escape closes the list")
            query(browser, "x")  # reopen, then go down and open
            browser.evaluate("var f = document.getElementById('CorvaneSearch'); f.value = ''; true")
            query(browser, "tlist")
            browser.press("ArrowDown", key_code=40)
            browser.press("ArrowDown", key_code=40)
            browser.press("Enter", key_code=13)
            browser.wait_for("location.pathname.endsWith('/Lists.html') && document.readyState === 'complete'")
            check(browser.evaluate("location.hash") != "", "Enter on TListItem opened its entry")

            # A name made of markup characters is text in the list.
            browser.open(page)
            hits = query(browser, "<")
            check(hits == ["<"], "the operator '<' is found: %s" % hits)
            html = browser.evaluate("document.querySelector('#CorvaneSearchHits .Name').innerHTML")
            check(html == "&lt;", "the name is text, not markup: %r" % html)
            check(browser.evaluate("document.querySelectorAll('#CorvaneSearchHits .Name *').length") == 0,
                  "no element inside a name")

            # One query's time, for the record (the benchmark holds the goal).
            elapsed = browser.evaluate(
                "(function () { var f = document.getElementById('CorvaneSearch'); var t = performance.now();"
                " f.value = 'list'; f.dispatchEvent(new Event('input')); return performance.now() - t; })()")
            print("one query with its list: %.2f ms" % elapsed)

        czech = document(program, work, "--search", "-Lcz")
        with Browser() as browser:
            browser.open("file://" + os.path.join(czech, "Lists.html"))
            check(browser.evaluate("document.getElementById('CorvaneSearch').placeholder") == "Hledat",
                  "Czech placeholder")
            query(browser, "tlist")
            kind = browser.evaluate("document.querySelector('#CorvaneSearchHits .Kind').textContent")
            check(kind.strip() == "t\u0159\u00edda", "Czech kind word: %r" % kind)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("search field: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
