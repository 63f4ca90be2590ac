"""The documentation site (--site) in headless Chromium, through its DevTools
protocol.

Usage: site_check.py AXE_JS SCREENSHOT_DIR SITE_DIR [SITE_DIR...]

For each site folder: axe-core (WCAG 2.1 A and AA rules) on the landing page,
a unit page, a class page and a source page, in the light and the dark theme,
once more on a class page with the search list open; at 360 px wide no page
scrolls sideways, at 1400 px the sidebar shows. In the first site, the search
and the theme toggle are driven with the keyboard. Screenshots of the four
pages at both widths go to SCREENSHOT_DIR. Prints one line per fault; exit
status 1 when there is any.
"""
import base64
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

faults = []


def check(condition, what):
    if not condition:
        faults.append(what)
        print("FAIL: " + what)


def pages_of(site):
    """The landing page, the first unit page, the largest class page, the
    first source page."""
    nav = open(os.path.join(site, "site-nav.js"), encoding="ascii").read()
    data = json.loads(nav[len("CorvaneNav("):-len(");\n")])
    unit = data["units"][0]
    unit_page = unit[1] or unit[0] + ".html"
    class_page, largest = None, -1
    for entry in data["units"]:
        for t in entry[2:]:
            name, _, page = t[1:].partition("|")
            size = os.path.getsize(os.path.join(site, page or name + ".html"))
            if size > largest:
                class_page, largest = page or name + ".html", size
    sources = sorted(os.listdir(os.path.join(site, "src")))
    pages = {"landing": "index.html", "unit": unit_page, "source": "src/" + sources[0]}
    if class_page:
        pages["class"] = class_page
    return pages


def url(site, page):
    return "file://" + os.path.abspath(os.path.join(site, page))


AXE_RUN = """axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},
  resultTypes: ['violations']}).then(function (r) {
  return r.violations.map(function (v) {
    return v.id + ': ' + v.help + ' (' + v.nodes.length + ' nodes, first: ' +
      (v.nodes[0] ? v.nodes[0].target.join(' ') : '') + ')';
  });
})"""


def axe(browser, axe_source, label):
    browser.evaluate(axe_source + ";0")
    violations = browser.evaluate(AXE_RUN, timeout=120)
    for violation in violations:
        check(False, "%s: axe: %s" % (label, violation))


def set_theme(browser, theme):
    browser.evaluate("localStorage.setItem('corvane-theme', '%s'); 0" % theme)


def open_page(browser, site, page):
    browser.open(url(site, page))
    browser.wait_for("document.readyState === 'complete' && !!document.getElementById('tree') "
                     "&& document.getElementById('tree').childNodes.length > 0", timeout=10)


def accessibility(axe_source, site, pages):
    with Browser(width=1024, height=768) as browser:
        for theme in ("light", "dark"):
            browser.open(url(site, "index.html"))
            set_theme(browser, theme)
            for kind, page in pages.items():
                open_page(browser, site, page)
                check(browser.evaluate("document.documentElement.getAttribute('data-theme')") == theme,
                      "%s: the %s theme is not applied" % (page, theme))
                axe(browser, axe_source, "%s (%s)" % (page, theme))
            if "class" in pages:
                open_page(browser, site, pages["class"])
                browser.evaluate("var q = document.getElementById('q'); q.focus(); q.value = 'e'; "
                                 "q.dispatchEvent(new Event('input')); 0")
                opened = browser.wait_for("!document.getElementById('hits').hidden && "
                                          "document.querySelectorAll('#hits a').length > 0", timeout=10)
                check(opened, "%s: the search list did not open" % pages["class"])
                axe(browser, axe_source, "%s with the search list open (%s)" % (pages["class"], theme))
        set_theme(browser, "system")


def layout(site, pages, shots):
    for width in (360, 1400):
        with Browser(width=width, height=900) as browser:
            for kind, page in pages.items():
                open_page(browser, site, page)
                scroll, inner = browser.evaluate(
                    "[document.documentElement.scrollWidth, window.innerWidth]")
                check(scroll <= inner, "%s at %d px: scrolls sideways (%d > %d)" % (page, width, scroll, inner))
                shown = browser.evaluate(
                    "(function () { var s = document.getElementById('side'), c = getComputedStyle(s);"
                    " var r = s.getBoundingClientRect();"
                    " return c.visibility !== 'hidden' && c.display !== 'none' && r.width > 100 && r.right > 0; })()")
                if width == 1400:
                    check(shown, "%s at 1400 px: the sidebar does not show" % page)
                else:
                    check(not shown, "%s at 360 px: the sidebar covers the page" % page)
                if shots:
                    os.makedirs(shots, exist_ok=True)
                    png = browser.call("Page.captureScreenshot", format="png")["data"]
                    name = "%s-%s-%d.png" % (os.path.basename(site.rstrip("/")), kind, width)
                    with open(os.path.join(shots, name), "wb") as out:
                        out.write(base64.b64decode(png))


def keyboard(site, pages):
    """Search and theme with the keyboard only."""
    with Browser(width=1024, height=768) as browser:
        open_page(browser, site, pages.get("class", pages["unit"]))
        browser.evaluate("document.body.focus(); 0")
        browser.press("/", code="Slash", key_code=191)
        check(browser.evaluate("document.activeElement.id") == "q", "'/' does not focus the search field")
        browser.type_text("zzzqqq")
        said = browser.wait_for("document.getElementById('hitinfo') && document.getElementById('hitinfo').textContent",
                                timeout=10)
        check(bool(said), "no answer to a search that finds nothing")
        no_results = browser.evaluate("document.getElementById('hitinfo').textContent")
        check(no_results in ("No results", "Nic nenalezeno"), "a search that finds nothing says %r" % no_results)
        browser.evaluate("var q = document.getElementById('q'); q.value = ''; 0")
        browser.type_text("e")
        browser.wait_for("document.querySelectorAll('#hits a').length > 0", timeout=10)
        shown = browser.evaluate("document.querySelectorAll('#hits a').length")
        info = browser.evaluate("document.getElementById('hitinfo').textContent")
        check(shown <= 50, "more than 50 hits are shown (%d)" % shown)
        if shown == 50:
            check(info.startswith("first 50 of") or info.startswith("prvních 50 z"), "50 hits say %r" % info)
        browser.press("ArrowDown", key_code=40)
        check(browser.evaluate("document.activeElement.parentNode.parentNode.parentNode.id") == "hits",
              "ArrowDown does not move into the results")
        browser.press("Escape", key_code=27)
        check(browser.evaluate("document.getElementById('hits').hidden"), "Escape does not close the results")
        check(browser.evaluate("document.activeElement.id") == "q", "Escape does not return to the field")
        target = browser.evaluate("document.getElementById('q').value = 'e'; "
                                  "document.getElementById('q').dispatchEvent(new Event('input')); "
                                  "document.querySelector('#hits a').href")
        browser.press("Enter", key_code=13)
        check(browser.wait_for("location.href === %s" % json.dumps(target), timeout=10),
              "Enter does not open the first result")
        # The theme button, reached and pressed with the keyboard.
        browser.wait_for("document.readyState === 'complete'", timeout=10)
        before = browser.evaluate("document.documentElement.getAttribute('data-theme') || 'system'")
        browser.evaluate("document.getElementById('theme').focus(); 0")
        browser.press("Enter", key_code=13)
        after = browser.evaluate("document.documentElement.getAttribute('data-theme') || 'system'")
        check(after != before, "Enter on the theme button does not change the theme")
        browser.open(url(site, pages["unit"]))
        kept = browser.evaluate("document.documentElement.getAttribute('data-theme') || 'system'")
        check(kept == after, "the theme is not remembered on the next page (%s, not %s)" % (kept, after))
        browser.evaluate("document.body.focus(); 0")
        browser.press("?", code="Slash", key_code=191)
        check(browser.evaluate("!!document.getElementById('help') && document.getElementById('help').open"),
              "'?' does not show the keyboard help")
        set_theme(browser, "system")


def main(argv):
    axe_path, shots, sites = argv[1], argv[2], argv[3:]
    axe_source = open(axe_path, encoding="utf-8").read()
    for number, site in enumerate(sites):
        pages = pages_of(site)
        print("%s: %s" % (site, ", ".join("%s %s" % item for item in pages.items())))
        accessibility(axe_source, site, pages)
        layout(site, pages, shots)
        if number == 0:
            keyboard(site, pages)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
