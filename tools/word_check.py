#!/usr/bin/env python3
"""Words lost between a comment and its page.

    word_check.py [--show N] CORVANE_COMMENTS CORVANE ARGUMENTS...

Runs CORVANE with ARGUMENTS (writing the pages into a folder of its own) and
CORVANE_COMMENTS with the same arguments, then compares, for every comment,
the words of the comment with the words of the part of the page that shows
it: the unit's or class's description under its title, a declaration's entry
from its anchor to the next. Markup is left aside on both sides: comment
markers, tags (@param, @see's target, XML tags but the names and addresses
their attributes show), Markdown's punctuation, code fence labels and link
destinations, the numbers of numbered lists; on the page, HTML tags (link addresses count as words) and
entities. A word is a run of letters, digits and bytes of 128 and above;
each must appear on the page at least as often as in the comment.

Prints per kind of reading (classic, lenient, xml) the comments and words
checked and lost, and the first N losses (default 20). The exit status is 1
when a comment that an extension reads (lenient or xml) lost a word; classic
comments follow the design (an "@" always starts a tag) and are only counted.
"""
import collections
import html
import os
import re
import subprocess
import sys
import tempfile

WORD = re.compile(r"[A-Za-z0-9\x80-\xff]+")
TAGS = "see|link|br|tab|author|version|copyright|raises|param|return|note"
AT_TAG = re.compile(r"@\s*(?:" + TAGS + r")\b", re.I)
SEE_TARGET = re.compile(r"(@\s*see\s*\(\s*)(\"[^\"]*\"|[^\s,()@]+)", re.I)
XML_ATTRIBUTE = r"""\s+([A-Za-z_][\w.:-]*)\s*=\s*("[^"]*"|'[^']*'|[^\s>"'/]+)"""
XML_TAG = re.compile(r"</?[A-Za-z_][\w.:-]*(?:" + XML_ATTRIBUTE + r")*\s*/?>")
SHOWN_ATTRIBUTES = {"name", "cref", "href", "langword"}
FENCE_LABEL = re.compile(r"(?m)^([ \t*/]*(?:```+|~~~+))[ \t]*[^\n`]*$")
LINK_DESTINATION = re.compile(r"\]\(\s*<?[^\s)>]*>?(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
LINK_DEFINITION = re.compile(r"(?m)^[ \t*/]*\[[^\]\n]+\]:[ \t]*\S+.*$")
LIST_NUMBER = re.compile(r"(?m)^([ \t*/>-]*)\d{1,9}[.)](?=[ \t]|$)")
PAGE_TAG = re.compile(r"<[^>]*>")
HREF = re.compile(r'href="([^"]*)"', re.I)
ANCHOR = re.compile(r'<A name="([^"]*)"></A>')


def comment_words(raw, kind, markdown):
    text = raw
    if kind == "xml":
        def shown(match):
            tag = match.group(0)
            # A reference with words of its own shows them, not its cref.
            cref_shown = tag.endswith("/>") or tag.lower().startswith("<exception")
            values = [value.strip("\"'") for name, value in re.findall(XML_ATTRIBUTE, tag)
                      if name.lower() in SHOWN_ATTRIBUTES and (name.lower() != "cref" or cref_shown)]
            return " " + " ".join(values) + " "
        text = html.unescape(XML_TAG.sub(shown, text))
    else:
        text = SEE_TARGET.sub(lambda m: m.group(1), text)
        text = AT_TAG.sub(" ", text)
    if markdown:
        text = FENCE_LABEL.sub(lambda m: m.group(1), text)
        text = LINK_DEFINITION.sub(" ", text)
        text = LINK_DESTINATION.sub("] ", text)
        text = LIST_NUMBER.sub(lambda m: m.group(1), text)
        text = html.unescape(text)
    return collections.Counter(WORD.findall(text))


def page_words(fragment):
    addresses = " ".join(html.unescape(h) for h in HREF.findall(fragment))
    text = html.unescape(PAGE_TAG.sub(" ", fragment))
    return collections.Counter(WORD.findall(text + " " + addresses))


class Pages:
    """The parts of each page that show a comment, read once per page."""

    def __init__(self, folder):
        self.folder = folder
        self.name = None
        self.parts = {}

    def part(self, target):
        page, _, anchor = target.partition("#")
        if page != self.name:
            self.name = page
            self.parts = {}
            try:
                with open(os.path.join(self.folder, page), encoding="latin-1") as f:
                    self.text = f.read()
            except OSError:
                self.text = ""
            marks = list(ANCHOR.finditer(self.text))
            for i, mark in enumerate(marks):
                end = marks[i + 1].start() if i + 1 < len(marks) else len(self.text)
                self.parts[mark.group(1)] = self.text[mark.end():end]
            title = self.text.find("</H2>")
            after = ANCHOR.search(self.text, title) if title >= 0 else None
            self.parts[""] = self.text[title:after.start() if after else len(self.text)] if title >= 0 else ""
        return self.parts.get(anchor, "")


def read_records(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        line_end = data.index(b"\n", at)
        target, kind, length = data[at:line_end].decode("latin-1").split("\t")
        raw_start = line_end + 1
        raw = data[raw_start:raw_start + int(length)].decode("latin-1")
        at = raw_start + int(length) + 1
        yield target, kind, raw


def main(argv):
    show = 20
    if len(argv) > 2 and argv[1] == "--show":
        show = int(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) < 4:
        print(__doc__.strip().split("\n\n")[1].strip())
        return 2
    comments_tool, corvane, arguments = argv[1], argv[2], argv[3:]
    with tempfile.TemporaryDirectory(prefix="corvane-words.") as work:
        pages = os.path.join(work, "pages")
        records = os.path.join(work, "comments")
        run = subprocess.run([corvane] + arguments + ["-E" + pages], stdout=subprocess.DEVNULL)
        listed = subprocess.run([comments_tool, records] + arguments, stdout=subprocess.DEVNULL)
        if listed.returncode != 0 or not os.path.isdir(pages):
            print("the run failed (status %d, %d)" % (run.returncode, listed.returncode))
            return 2
        totals = collections.defaultdict(lambda: [0, 0, 0, 0])  # comments, words, lossy comments, lost words
        losses = []
        reader = Pages(pages)
        for target, kind, raw in read_records(records):
            expected = comment_words(raw, kind, "--markdown" in arguments)
            lost = expected - page_words(reader.part(target))
            total = totals[kind]
            total[0] += 1
            total[1] += sum(expected.values())
            if lost:
                total[2] += 1
                total[3] += sum(lost.values())
                losses.append((kind, target, sorted(lost)))
    for kind in ("classic", "lenient", "xml"):
        if kind in totals:
            c, w, lc, lw = totals[kind]
            print("%-8s %7d comments %9d words   lost: %d words in %d comments" % (kind, c, w, lw, lc))
    extension_losses = [loss for loss in losses if loss[0] != "classic"]
    for kind, target, words in (extension_losses or losses)[:show]:
        print("  %s %s: %s" % (kind, target, " ".join(words[:12]) + (" ..." if len(words) > 12 else "")))
    return 1 if extension_losses else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
