"""Times the search field of a documentation set in headless Chromium.

Usage: search_query_time.py OUTPUT_DIR [QUERY...]

Opens OUTPUT_DIR/AllUnits.html (written with --search), waits until the
index is loaded, then types each query five times and prints, per query, the
median time in milliseconds from the change of the field's text to the list
of matches drawn, and the number of matches; the last line is the slowest
median. Also prints the index's size per identifier.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from cdp import Browser  # noqa: E402

QUERIES = ["list", "a", "e", "x", "create", "tstringlist", "zzzz"]
SHOWN = ("(function () { var box = document.getElementById('CorvaneSearchHits');"
         " return !!box && box.style.display !== 'none'; })()")
TIME = """(function () {
  var field = document.getElementById('%(field)s'), times = [];
  for (var i = 0; i < 5; i++) {
    field.value = ''; field.dispatchEvent(new Event('input'));
    var start = performance.now();
    field.value = %(query)s; field.dispatchEvent(new Event('input'));
    times.push(performance.now() - start);
  }
  times.sort(function (a, b) { return a - b; });
  return [times[2], document.querySelectorAll('%(hits)s').length];
})()"""


def time_query(browser, query, field="CorvaneSearch", hits="#CorvaneSearchHits a"):
    """The median milliseconds of five runs of `query`, and the matches shown."""
    return browser.evaluate(TIME % {"field": field, "hits": hits, "query": json.dumps(query)})


def main(argv):
    out = os.path.abspath(argv[1])
    queries = argv[2:] or QUERIES
    with open(os.path.join(out, "search-index.js"), encoding="ascii") as f:
        text = f.read()
    data = json.loads(text[len("CorvaneSearchIndex("):-len(");\n")])
    count = data["entries"].count("\n") + 1 if data["entries"] else 0
    print(f"index: {len(text)} bytes, {count} identifiers, {len(text) / max(count, 1):.1f} bytes each")
    slowest = 0.0
    with Browser() as browser:
        browser.open("file://" + os.path.join(out, "AllUnits.html"))
        browser.evaluate("var f = document.getElementById('CorvaneSearch'); f.focus();"
                         " f.value = 'a'; f.dispatchEvent(new Event('input')); true")
        if not browser.wait_for(SHOWN, timeout=120):
            print("the index did not load")
            return 1
        for query in queries:
            milliseconds, matches = time_query(browser, query)
            slowest = max(slowest, milliseconds)
            print(f"query {query!r}: {milliseconds:.1f} ms, {matches} matches")
    print(f"slowest query: {slowest:.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
