#!/usr/bin/env bash
# A real browser renders the pages: headless Chromium opens a unit page and a
# class page of the example units' documentation, class pages written
# with --xmldoc (HTML and HtmlHelp) whose comments use every kind of XML
# markup, class pages written with --xmldoc --verbatim, and a class page
# whose comments are Markdown (--markdown), and takes a
# screenshot of each. The --verbatim pages must show their declarations'
# specifiers and GUID as text. On the --xmldoc pages the parsed
# document must hold the markup as elements (pre, code, b, i). The browser must exit normally and each screenshot must be a
# 1024 by 768 PNG much larger than the screenshot of an empty page (an empty
# or unstyled render compresses to a few kilobytes).
#
#   browser_render.sh CORVANE SOURCE_DIR
#
# Exit status 77 (skipped) when Debian's chromium is not installed
# ("make test" installs it when run as root). With CORVANE_SCREENSHOT_DIR set,
# the screenshots are copied there for a look.
set -u
program=$1
source_dir=$(cd "$2" && pwd)

browser=$(command -v chromium 2>/dev/null || true)
if [ -z "$browser" ]; then
  echo "SKIPPED: chromium is not installed (apt-get install chromium, or run 'make test' as root)."
  exit 77
fi
program_abs=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-browser.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The documentation set, as "make run" writes it.
mkdir -p "$work/examples"
cp "$source_dir"/examples/*.pas "$work/examples/"
if ! (cd "$work/examples" && SOURCE_DATE_EPOCH=1700000000 "$program_abs" \
        -E../Documentation -T"Corvane examples" *.pas > "$work/corvane.out" 2>&1 < /dev/null); then
  echo "corvane failed on the examples:"; cat "$work/corvane.out"; exit 1
fi

# Pages whose comments are XML documentation, as HTML and as HtmlHelp.
xmldoc_input=$source_dir/tests/golden/xmldoc_both_styles/input/Shapes.pas
help_input=$source_dir/tests/golden/xmldoc_htmlhelp/input/Codec.pas
mkdir -p "$work/xmldoc"
cp "$xmldoc_input" "$help_input" "$work/xmldoc/"
for run in "-E../XmlDoc Shapes.pas" "-E../XmlHelp -OHtmlHelp Codec.pas"; do
  # shellcheck disable=SC2086 # the switches are meant to split
  if ! (cd "$work/xmldoc" && SOURCE_DATE_EPOCH=1700000000 "$program_abs" --xmldoc $run > "$work/corvane.out" 2>&1 < /dev/null); then
    echo "corvane --xmldoc failed:"; cat "$work/corvane.out"; exit 1
  fi
done

# Declarations as written, with both options on.
verbatim_input=$source_dir/tests/golden/verbatim_delphi/input/Widgets.pas
mkdir -p "$work/verbatim"
cp "$verbatim_input" "$work/verbatim/"
if ! (cd "$work/verbatim" && SOURCE_DATE_EPOCH=1700000000 "$program_abs" --xmldoc --verbatim -E../Verbatim \
        Widgets.pas > "$work/corvane.out" 2>&1 < /dev/null); then
  echo "corvane --verbatim failed:"; cat "$work/corvane.out"; exit 1
fi

# Comments read as Markdown, with raw HTML and a javascript: link in them.
markdown_input=$source_dir/tests/golden/markdown_both_styles/input/Notes.pas
mkdir -p "$work/markdown"
cp "$markdown_input" "$work/markdown/"
if ! (cd "$work/markdown" && SOURCE_DATE_EPOCH=1700000000 "$program_abs" --markdown --xmldoc -E../Markdown \
        Notes.pas > "$work/corvane.out" 2>&1 < /dev/null); then
  echo "corvane --markdown failed:"; cat "$work/corvane.out"; exit 1
fi

# Renders FILE into PNG with a fresh profile; prints the browser's output on
# failure.
screenshot() {
  local file=$1 png=$2 profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  if ! HOME="$work" timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic \
         --no-first-run --disable-background-networking --disable-component-update --disable-sync \
         --user-data-dir="$profile" --screenshot="$png" --window-size=1024,768 \
         "file://$file" > "$work/browser.log" 2>&1 < /dev/null; then
    echo "chromium failed on $file:"; tail -n 20 "$work/browser.log"
    return 1
  fi
  if [ ! -s "$png" ]; then
    echo "chromium wrote no screenshot of $file:"; tail -n 20 "$work/browser.log"
    return 1
  fi
}

# Width and height from the PNG header, or nothing when it is no PNG.
png_size() {
  local signature
  signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || return 1
  local w h
  w=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
  h=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
  echo "${w}x${h}"
}

printf '<HTML><HEAD><TITLE>empty</TITLE></HEAD><BODY></BODY></HTML>\r\n' > "$work/empty.html"
screenshot "$work/empty.html" "$work/empty.png" || exit 1
empty_bytes=$(stat -c %s "$work/empty.png")
minimum=$((empty_bytes * 4))
[ "$minimum" -lt 20000 ] && minimum=20000

# The document that the browser parsed from FILE, serialised.
dom_of() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  HOME="$work" timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --dump-dom "file://$1" 2> "$work/browser.log" < /dev/null
}

failed=0
for page in Documentation/Shapes.html Documentation/TShape.html XmlDoc/TShapeList.html XmlHelp/TCodec.html \
            Verbatim/TWidget.html Verbatim/IWidget.html Markdown/TNote.html; do
  file=$work/$page
  png=$work/${page//\//_}.png
  case $page in
    Xml*)
      # The comments' markup became elements: a preformatted block, list
      # lines, and no tag of the comments left over as text.
      dom=$(dom_of "$file")
      grep -q '<pre>' <<< "$dom" || { echo "$page: the browser's document holds no <pre> element"; failed=1; }
      grep -q '^- ' <<< "$dom" || { echo "$page: the browser's document holds no list line"; failed=1; }
      if grep -qE '&lt;/?(summary|remarks|param|returns|see|para|list|item|c|b|i|code)\b' <<< "$dom"; then
        echo "$page: markup of the comments shows as text"; failed=1
      fi
      ;;
    Markdown/*)
      # Lists, a table and a code block became elements; the comment's own
      # script stayed text and its javascript: link no link.
      dom=$(dom_of "$file")
      for element in '<ul>' '<ol>' '<table border="1"' '<pre>' '<code>'; do
        grep -qF "$element" <<< "$dom" || { echo "$page: the browser's document holds no $element"; failed=1; }
      done
      grep -q '&lt;script&gt;alert' <<< "$dom" || { echo "$page: the comment's script does not show as text"; failed=1; }
      if grep -qiE '<script|href="javascript' <<< "$dom"; then
        echo "$page: the comment put markup into the page"; failed=1
      fi
      ;;
    Verbatim/*)
      # The declarations read as the source writes them: specifiers and the
      # GUID are text of the page, and no markup of them leaks as text.
      dom=$(dom_of "$file")
      case $page in
        */TWidget.html) expected='read GetItem write SetItem; default;' ;;
        *) expected="['{6F1B2C3D-0000-4000-8000-00000000ABCD}']" ;;
      esac
      text=$(sed -e 's/<[^>]*>//g' <<< "$dom")
      grep -qF "$expected" <<< "$text" || { echo "$page: the page does not show \"$expected\""; failed=1; }
      if grep -qE '&lt;/?(a|b|code)\b' <<< "$dom"; then
        echo "$page: markup of the declarations shows as text"; failed=1
      fi
      ;;
  esac
  if [ ! -f "$file" ]; then
    echo "$page was not written by corvane"; failed=1; continue
  fi
  screenshot "$file" "$png" || { failed=1; continue; }
  size=$(png_size "$png") || { echo "$page: the screenshot is not a PNG"; failed=1; continue; }
  bytes=$(stat -c %s "$png")
  if [ "$size" != 1024x768 ]; then
    echo "$page: screenshot of $size, expected 1024x768"; failed=1
  elif [ "$bytes" -lt "$minimum" ]; then
    echo "$page: screenshot of $bytes bytes, no more than an empty page ($empty_bytes bytes)"; failed=1
  else
    echo "$page: rendered, $size, $bytes bytes (an empty page: $empty_bytes bytes)"
  fi
  if [ -n "${CORVANE_SCREENSHOT_DIR:-}" ]; then
    mkdir -p "$CORVANE_SCREENSHOT_DIR" && cp "$png" "$CORVANE_SCREENSHOT_DIR/"
  fi
done
exit $failed
