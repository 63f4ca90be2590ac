"""Times a documentation site (--site) in headless Chromium.

Usage: site_timing.py SITE_DIR PAGE [QUERY...]

Opens SITE_DIR/PAGE from disk five times in a fresh tab each and prints the
median time to its first paint (Chromium's "first-paint" entry, from the
start of the navigation); then loads the search index, types each query five
times and prints the median time from the change of the field's text to the
list drawn, and the slowest query. Last lines: "first paint: N ms" and
"slowest query: N ms".
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from cdp import Browser  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from search_query_time import QUERIES, time_query  # noqa: E402

PAINT = ("(function () { var p = performance.getEntriesByName('first-paint')[0] ||"
         " performance.getEntriesByName('first-contentful-paint')[0]; return p ? p.startTime : -1; })()")


def main(argv):
    site, page = os.path.abspath(argv[1]), argv[2]
    queries = argv[3:] or QUERIES
    url = "file://" + os.path.join(site, page)
    paints = []
    with Browser(width=1400, height=900) as browser:
        for _ in range(6):
            browser.open("about:blank")
            browser.open(url)
            paint = browser.wait_for(PAINT + " >= 0 && " + PAINT, timeout=30)
            paints.append(float(paint or 0))
        paints = paints[1:]
        browser.evaluate("var f = document.getElementById('q'); f.focus(); f.value = 'a';"
                         " f.dispatchEvent(new Event('input')); true")
        if not browser.wait_for("!document.getElementById('hits').hidden", timeout=120):
            print("the index did not load")
            return 1
        slowest = 0.0
        for query in queries:
            milliseconds, matches = time_query(browser, query, "q", "#hits a")
            slowest = max(slowest, milliseconds)
            print(f"query {query!r}: {milliseconds:.1f} ms, {matches} matches shown")
    print(f"first paint: {statistics.median(paints):.1f} ms")
    print(f"slowest query: {slowest:.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
