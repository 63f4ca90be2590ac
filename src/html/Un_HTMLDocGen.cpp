/*
 * Writes a documentation set as HTML pages: one page per unit, one per class-like type (nested
 * ones included), and the overview, hierarchy and index pages. A page is opened with CreateStream,
 * filled by the Write* members that append to the current buffer, and ended with CloseStream. The
 * head metadata, the navigation bars and the visibility images are built into members the first
 * time they are needed and copied onto later pages. Comment text goes through GetAbstract,
 * WriteTextList and AppendTextItem, which turn text items into markup and escape bytes through
 * EntityOf. WriteDocumentation sets the order: the unit and class pages first, then the overview
 * files, then HTML Help compilation when that setting is on.
 */
#include "html/Un_HTMLDocGen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <unordered_set>

#include "html/html_help.h"
#include "html/search_index.h"
#include "program/program_texts.h"

namespace {

// Ancestors a class page names in its drawing; farther ones are cut. Real
// class trees are 10 to 20 deep; every level indents the next, so a drawing
// of n levels takes n squared blanks, on every page of a long chain.
constexpr std::size_t kMaxDrawnAncestors = 20;

// Doctype line that every unit, class and overview page starts with, written by
// WriteStartOfDocument and also by the redirecting index file.
constexpr std::string_view kDocType =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/REC-html40/loose.dtd\">";

// The entity of a byte that documentation text must not carry as it is, or
// none.
const char* EntityOf(unsigned char c) {
  // Each listed byte maps to the entity shown beside it. The results are string literals, so the
  // pointer stays valid, and callers test it against nullptr to choose between the entity and the
  // plain byte. AppendConverted reaches the entries above 0x7F only for bytes that do not start a
  // UTF-8 sequence.
  switch (c) {
    case 34: return "&quot;";
    case 38: return "&amp;";
    case 60: return "&lt;";
    case 62: return "&gt;";
    case 196: return "&Auml;";
    case 214: return "&Ouml;";
    case 220: return "&Uuml;";
    case 223: return "&szlig;";
    case 228: return "&auml;";
    case 246: return "&ouml;";
    case 252: return "&uuml;";
    // Every other byte, including every other value at or above 0x80, is written unchanged.
    default: return nullptr;
  }
}

}  // namespace

// ---- Text and names --------------------------------------------------------

std::string THTMLDocGenerator::CreateLink(std::string_view name, std::string_view target) {
  // The anchor is wrapped in CODE, so every link made here shows in code font. Name and target are
  // inserted without escaping, so callers must pass markup-ready text: CreateLink("X", "x.html")
  // gives <CODE><A href="x.html">X</A></CODE>.
  return FormatCode("<A href=\"" + std::string(target) + "\">" + std::string(name) + "</A>");
}

std::string THTMLDocGenerator::FormatCode(std::string_view text) { return "<CODE>" + std::string(text) + "</CODE>"; }

// Converts a single byte. Unlike AppendConverted it never checks for UTF-8 sequences, so a byte
// listed in the entity table always becomes its entity.
std::string THTMLDocGenerator::ConvertChar(char c) {
  const char* entity = EntityOf(static_cast<unsigned char>(c));
  return entity != nullptr ? std::string(entity) : std::string(1, c);
}

// Walks the string byte by byte. A byte at 0x80 or above is first tried as the start of a UTF-8
// sequence; if Utf8SequenceLength returns 0, the byte falls through to the entity table like any
// other byte. Example: "a<b" appends 'a', "&lt;" and 'b'.
void THTMLDocGenerator::AppendConverted(std::string& out, std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // A UTF-8 character stays as it is; the entity table is for
      // single-byte text.
      if (const std::size_t length = platform::Utf8SequenceLength(s, i)) {
        out.append(s.substr(i, length));
        // The whole sequence is skipped, so its continuation bytes never reach EntityOf one by
        // one.
        i += length;
        continue;
      }
    }
    if (const char* entity = EntityOf(c)) {
      out += entity;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
}

// The set depends on the settings: only overview pages that are switched on, plus either the
// legend file (HTML Help) or the index file, never both.
std::vector<std::string> THTMLDocGenerator::ReservedPageNames() const {
  // Pages the generator writes under fixed names: a unit or class of the same
  // name must not overwrite them.
  std::vector<std::string> names;
  for (const TOverviewPage& page : kOverviewPages) {
    if (PageIsOn(page, Settings)) names.emplace_back(page.FileName);
  }
  names.emplace_back(Settings.HtmlHelp ? kLegendFileName : kIndexFileName);
  return names;
}

std::string THTMLDocGenerator::CreateLinkTarget(TItem* item) {
  // A null item gets an empty target.
  if (item == nullptr) return {};
  // Every item gets one: built in place rather than from temporaries.
  auto anchored = [item](std::string_view page) {
    const std::string number = std::to_string(item->Number);
    std::string target;
    target.reserve(page.size() + 1 + number.size());
    target.append(page).push_back('#');
    target.append(number);
    return target;
  };
  // A nested class-like type has a page of its own, named with the types
  // around it.
  if (item->AsCIO() != nullptr) return UniquePageName(QualifiedTypeName(*item));
  // The owning class is checked before the unit, so a class member links into the class page and
  // not the unit page.
  if (item->OwnerCIO() != nullptr) return anchored(item->OwnerCIO()->LinkTarget());
  if (item->OwnerUnit() != nullptr) return anchored(item->OwnerUnit()->LinkTarget());
  // An item with neither an owner class nor an owner unit gets a page named after itself.
  return UniquePageName(item->Name);
}

// ---- Page frame ------------------------------------------------------------

void THTMLDocGenerator::WriteStartOfDocument(std::string_view page_title) {
  // Opens HTML, HEAD and BODY. WritePageFoot is the matching close and must end every page started
  // here.
  WriteLine(kDocType);
  WriteLine("<HTML>");
  WriteLine("<HEAD>");
  WriteLine(GeneratorComment());
  // The meta lines are built on the first page from the generator meta and the current language's
  // charset, then reused unchanged on every later page.
  if (head_meta_.empty()) {
    head_meta_ = GeneratorMeta() + "\r\n";
    const std::string_view charset = Languages[Settings.Language].Charset;
    // A language with an empty charset gets no content-type meta line.
    if (!charset.empty())
      head_meta_ += "<META http-equiv=\"content-type\" content=\"text/html; charset=" + std::string(charset) + "\">\r\n";
  }
  WriteString(head_meta_);
  WriteString("<TITLE>");
  // HTML Help titles carry only the page title. Otherwise a set title becomes a prefix, as in
  // "Title: page".
  if (!Settings.HtmlHelp && !Settings.Title.empty()) WriteString(Settings.Title + ": ");
  WriteString(page_title);
  WriteLine("</TITLE>");
  WriteLine("<LINK rel=\"StyleSheet\" type=\"text/css\" href=\"styles.css\" title=\"Style\">");
  WriteLine("</HEAD>");
  WriteLine("<BODY class=\"body\">");
  if (!Settings.Header.empty()) WriteLine(Settings.Header);
}

// Writes nothing for HTML Help. The first call for each bar writes it through WriteNavigationBar
// and copies the appended text into the cache; later calls write the cached text. This relies on
// Buffer() being the same buffer that WriteString appends to.
void THTMLDocGenerator::WriteNavigation(bool top) {
  if (Settings.HtmlHelp) return;
  // The bars are the same on every page: made once, copied after.
  std::string& bar = top ? navigation_top_ : navigation_bottom_;
  if (bar.empty()) {
    std::string& page = Buffer();
    const std::size_t start = page.size();
    WriteNavigationBar(top);
    // The bar is the tail of the buffer from start onward. It has already been written onto this
    // page, so the function returns here rather than writing it a second time.
    bar.assign(page, start, std::string::npos);
    return;
  }
  WriteString(bar);
}

void THTMLDocGenerator::WriteNavigationBar(bool top) {
  // The bottom bar opens with a rule that separates it from the page body; both bars end with one.
  if (!top) WriteLine("<HR>");
  WriteLine("");
  WriteLine("<!-- ========== START OF NAVBAR ========== -->");
  WriteLine(top ? "<A name=\"navbar_top\"></A>" : "<A name=\"navbar_bottom\"></A>");
  WriteLine("<TABLE class=\"NavBarCell\" border=\"0\" cellspacing=\"3\" cellpadding=\"1\" width=\"100%\">");
  WriteLine("<TR align=\"left\" valign=\"top\">");
  const std::string extension = GetFileExtension();
  // One cell per overview page that is switched on, in kOverviewPages order, each linking the
  // page's file name plus the current extension.
  for (const TOverviewPage& page : kOverviewPages) {
    if (!PageIsOn(page, Settings)) continue;
    WriteString("<TD align=\"center\"><A href=\"");
    WriteString(page.FileName);
    WriteString(extension);
    WriteString("\"><FONT CLASS=\"NavBarFont\"><B>");
    WriteString(Phrase(page.NavigationPhrase));
    WriteString("</B></FONT>");
    WriteLine("</A></TD>");
  }
  // The search field goes only in the top bar. search.js is written by WriteSearchFiles under the
  // same settings, since WriteNavigation already returns early for HTML Help.
  if (top && Settings.SearchField) {
    const std::string& placeholder = Phrase(phSearch);
    WriteLine("<TD align=\"right\"><INPUT type=\"text\" id=\"CorvaneSearch\" size=\"24\" autocomplete=\"off\" placeholder=\"" +
              placeholder + "\" title=\"" + placeholder +
              "\"><SCRIPT type=\"text/javascript\" src=\"search.js\"></SCRIPT></TD>");
  }
  WriteLine("</TR>");
  WriteLine("</TABLE>");
  WriteLine("<!-- =========== END OF NAVBAR =========== -->");
  WriteLine("");
  WriteLine("<HR>");
}

void THTMLDocGenerator::WriteHeading(int level, std::string_view text) {
  // Levels below 1 become 1 without a message; levels above 6 produce a warning and become 6.
  if (level < 1) level = 1;
  if (level > 6) {
    Messages.Warning("Warning: HTML generator cannot write headlines of level 7 or greater; will use 6 instead!");
    level = 6;
  }
  // After the clamp the level is 1 to 6, a single digit: level 3 gives "<H3>" and "</H3>".
  const char digit = static_cast<char>('0' + level);
  const char open[] = {'<', 'H', digit, '>'};
  const char close[] = {'<', '/', 'H', digit, '>'};
  // The arrays have no terminating null, so sizeof gives exactly the tag lengths, 4 and 5.
  WriteString({open, sizeof open});
  WriteString(text);
  WriteLine({close, sizeof close});
}

// The markup writers append piece by piece: they run for every name on every
// page, and a temporary string each time would cost more than the writing.
void THTMLDocGenerator::WriteAnchorStart(std::string_view name) {
  WriteString("<A name=\"");
  WriteString(name);
  WriteString("\">");
}

void THTMLDocGenerator::WriteLinkStart(std::string_view target) {
  WriteString("<A href=\"");
  WriteString(target);
  WriteString("\">");
}

void THTMLDocGenerator::WriteBold(std::string_view s) {
  WriteString("<B>");
  WriteString(s);
  WriteString("</B>");
}

void THTMLDocGenerator::WriteIndent() {
  // Ten non-breaking spaces, written before an abstract in a summary cell.
  WriteString("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
}

void THTMLDocGenerator::WriteTableHeader(std::string_view caption, int col_span) {
  WriteLine("<TABLE border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"100%\">");
  WriteLine("<TR class=\"TableHeading\">");
  WriteString("<TH colspan=\"");
  char digits[16];
  // to_chars writes no terminator; ptr minus digits is the number of characters written, so
  // col_span 1 writes "1".
  WriteString({digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, col_span).ptr - digits)});
  WriteString("\" align=\"left\">");
  WriteString(caption);
  WriteLine("</TH>");
  WriteLine("</TR>");
}

void THTMLDocGenerator::WriteEndOfDocument() {
  WriteLine("</BODY>");
  WriteLine("</HTML>");
}

void THTMLDocGenerator::WriteFooterText() {
  if (!Settings.Footer.empty()) WriteLine(Settings.Footer);
}

void THTMLDocGenerator::WriteFooter() {
  // ExcludeHomePage drops the whole credit line, including its date and time.
  if (Settings.ExcludeHomePage) return;
  WriteString("<I>Generated by <A href=\"");
  WriteString(kHomePage);
  WriteString("\">");
  WriteString(ProgramName);
  WriteString("</A> ");
  WriteString(kCreditLine);
  WriteString(" on ");
  WriteString(platform::DateTimeText());
  WriteString("</I>");
}

// The order is the footer text, then a separator (BR for HTML Help, otherwise the bottom
// navigation bar), then the credit line, then the closing tags.
void THTMLDocGenerator::WritePageFoot() {
  WriteFooterText();
  if (Settings.HtmlHelp) {
    WriteLine("<BR>");
  } else {
    WriteNavigation(false);
  }
  WriteFooter();
  WriteEndOfDocument();
}

// visibility_images_ is indexed by Visibility, and an empty entry means that markup has not been
// built yet.
void THTMLDocGenerator::WriteVisibilityImage(const TItem* item) {
  // Written beside every member of every summary: each made once.
  std::string& made = visibility_images_[item->Visibility];
  if (made.empty()) {
    auto image = [](std::string_view file, std::string_view alt) {
      return "<IMG src=\"" + std::string(file) + "\" alt=\"" + std::string(alt) + "\"> ";
    };
    switch (item->Visibility) {
      // These image file names match the GIF files that WriteBinaryFiles writes.
      case vsPublic: made = image("public.gif", Phrase(phPublic)); break;
      case vsProtected: made = image("protected.gif", Phrase(phProtected)); break;
      case vsPrivate: made = image("private.gif", Phrase(phPrivate)); break;
      case vsPublished: made = image("published.gif", Phrase(phPublished)); break;
      // Automated members get no image, only their phrase followed by a blank.
      case vsAutomated: made = std::string(Phrase(phAutomated)) + " "; break;
    }
  }
  WriteString(made);
}

// An empty abstract writes BR, so the cell is never left empty.
void THTMLDocGenerator::WriteAbstractCell(TItem* item) {
  const std::string abstract = GetAbstract(item);
  if (abstract.empty()) {
    WriteString("<BR>");
  } else {
    WriteIndent();
    WriteString(abstract);
  }
}

// One table row with a single cell: the caller's content, a line break, then the item's abstract.
template <typename TWriteCell>
void THTMLDocGenerator::WriteSummaryRow(TItem* item, TWriteCell write_cell) {
  WriteRowStart();
  WriteCellStart();
  write_cell();
  WriteLine("<BR>");
  WriteAbstractCell(item);
  WriteCellEnd();
  WriteRowEnd();
}

void THTMLDocGenerator::WriteLinkedBold(std::string_view target, std::string_view text) {
  WriteLinkStart(target);
  WriteBold(text);
  WriteLinkEnd();
}

void THTMLDocGenerator::WriteLinkedName(const TItem* item) {
  WriteLinkStart(item->LinkTarget());
  WriteString("<B>");
  // The display name is appended straight into the page buffer between the tags, with no temporary
  // string.
  AppendDisplayName(Buffer(), item);
  WriteString("</B>");
  WriteLinkEnd();
}

void THTMLDocGenerator::WriteItemLink(const TItem* item) {
  WriteLinkStart(item->LinkTarget());
  AppendQualifiedDisplayName(Buffer(), item);
  WriteLinkEnd();
}

void THTMLDocGenerator::WriteAnchorLine(std::string_view name) {
  WriteString("<A name=\"");
  WriteString(name);
  WriteLine("\"></A>");
}

// Each resource is written under the file name that the pages refer to: the visibility images and
// the styles.css linked from every head.
void THTMLDocGenerator::WriteBinaryFiles() {
  WriteResourceToFile("PRIVATE", "private.gif");
  WriteResourceToFile("PROTECTED", "protected.gif");
  WriteResourceToFile("PUBLIC", "public.gif");
  WriteResourceToFile("PUBLISHED", "published.gif");
  WriteResourceToFile("CSS", "styles.css");
  if (Settings.SearchField && !Settings.HtmlHelp) WriteSearchFiles();
}

void THTMLDocGenerator::WriteSearchFiles() {
  WriteResourceToFile("SEARCH", "search.js");
  // The search index needs the units; without them only search.js is written.
  if (Units != nullptr)
    WriteSearchIndexFile(*Units, Settings.Language, Settings.OutputDir, Budget(), Messages, Settings.Records);
}

// ---- Comments and declarations --------------------------------------------


namespace {

// Abbreviations whose full stop ends no sentence: "values e.g. x".
bool EndsAbbreviation(std::string_view text, std::size_t dot) {
  // Walks back over letters and dots from the dot, then compares the word with SameName. Example:
  // in "values e.g. x", the dot after g reaches back to 'e', the word is "e.g", and the result is
  // true. The dot inside "e.g" is never tested, because the character after it is not a blank.
  std::size_t start = dot;
  while (start > 0 && (platform::IsAsciiLetter(text[start - 1]) || text[start - 1] == '.')) --start;
  const std::string_view word = text.substr(start, dot - start);
  return platform::SameName(word, "e.g") || platform::SameName(word, "i.e") || platform::SameName(word, "cf");
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the page shows white space (or nothing) right after the item
// before `next`: the following words' first character, or the blank the
// page puts before a reference.
bool SpaceFollows(const std::vector<TTextItem>& items, std::size_t next, bool own_blanks) {
  // Past the last item counts as space, so a dot at the very end of a comment ends a sentence.
  if (next >= items.size()) return true;
  const TTextItem& item = items[next];
  switch (item.Kind) {
    case tiText:
    case tiCode:
    case tiBold:
    case tiItalic:
      return item.Text.empty() || IsBlank(item.Text[0]);
    case tiSee:
    case tiLink:
      // Without own blanks the page writes a blank before a reference, which counts as space. With
      // own blanks nothing is inserted, so the reference's text follows directly.
      return !own_blanks;
    default:
      // A break, tab or block is space.
      return true;
  }
}

// Whether the running text of `context`'s comment carries its own blanks.
bool OwnBlanks(const TItem* context) {
  // A null context, or one without a comment, counts as having no own blanks, so references get a
  // leading blank.
  return context != nullptr && context->Description() && context->Description()->AsWritten;
}

// Five non-breaking spaces, written for a tab item.
constexpr std::string_view kTab = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

}  // namespace

// Returns the index just past the first dot that is followed by a blank (inside this item, or as
// SpaceFollows judges the next one) and that ends no abbreviation; npos when there is none.
// Example: "Adds one. Then" returns 9, so the abstract keeps "Adds one.".
std::size_t THTMLDocGenerator::SentenceEnd(const std::vector<TTextItem>& items, std::size_t index, bool own_blanks) {
  const std::string& text = items[index].Text;
  for (std::size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
    const bool space = dot + 1 < text.size() ? IsBlank(text[dot + 1]) : SpaceFollows(items, index + 1, own_blanks);
    if (space && !EndsAbbreviation(text, dot)) return dot + 1;
  }
  return std::string::npos;
}

// A hyperlink shows its caption (XML documentation and Markdown may give
// one) or else its address; an address of another scheme than http, https
// and mailto is shown, not followed.
void THTMLDocGenerator::AppendTextItem(std::string& out, const TTextItem& item, std::size_t length, TItem* context) {
  // Decides whether references and links get a leading blank.
  const bool own_blanks = OwnBlanks(context);
  switch (item.Kind) {
    case tiSee:
      if (!own_blanks) out += ' ';
      // When ReferenceTarget gives null, the reference text is shown without a link.
      if (TItem* found = ReferenceTarget(item, context)) {
        out += "<A href=\"" + found->LinkTarget() + "\">";
        AppendConverted(out, item.Text);
        out += "</A>";
      } else {
        AppendConverted(out, item.Text);
      }
      return;
    case tiLink: {
      if (!own_blanks) out += ' ';
      // An empty caption shows the address itself.
      const std::string_view caption = item.Text.empty() ? std::string_view(item.Target) : std::string_view(item.Text);
      // A rejected address is shown as plain text with no anchor. An accepted one is escaped
      // because it goes inside a quoted attribute.
      if (!IsSafeAddress(item.Target)) {
        AppendConverted(out, caption);
        return;
      }
      out += "<A href=\"" + EscapeHtml(item.Target) + "\">";
      AppendConverted(out, caption);
      out += "</A>";
      return;
    }
    case tiCode:
    case tiBold:
    case tiItalic: {
      // The tag holds the name and the closing bracket, so one string serves both tags: "B>" gives
      // <B>...</B>.
      const std::string_view tag = item.Kind == tiCode ? "CODE>" : item.Kind == tiBold ? "B>" : "I>";
      out += '<';
      out += tag;
      // length cuts the text at the sentence end. npos keeps the whole text, since substr clamps
      // the count.
      AppendConverted(out, std::string_view(item.Text).substr(0, length));
      out += "</";
      out += tag;
      return;
    }
    default:
      AppendConverted(out, std::string_view(item.Text).substr(0, length));
      return;
  }
}

// Builds the first sentence of the item's description as markup. Items are appended until
// SentenceEnd finds an end inside a text, bold or italic item, or until a break or block item
// stops the loop. If neither happens, the whole description is used. The result is empty when
// there is no description.
std::string THTMLDocGenerator::GetAbstract(TItem* item) {
  std::string result;
  if (item == nullptr || !item->Description() || !item->Description()->Description) return result;
  const std::vector<TTextItem>& items = item->Description()->Description->All();
  const bool own_blanks = OwnBlanks(item);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TTextItem& text_item = items[i];
    switch (text_item.Kind) {
      case tiText:
      case tiBold:
      case tiItalic: {
        const std::size_t end = SentenceEnd(items, i, own_blanks);
        AppendTextItem(result, text_item, end, item);
        if (end != std::string::npos) return result;
        break;
      }
      case tiSee:
      case tiLink:
      case tiCode:
        // A full stop in code (a qualified name) or in a reference ends no
        // sentence.
        AppendTextItem(result, text_item, std::string::npos, item);
        break;
      case tiTab:
        // A tab inside the first sentence becomes the same run of spaces used in full
        // descriptions.
        result += kTab;
        break;
      default:
        // A break, or a block: the first sentence is over.
        return result;
    }
  }
  return result;
}

// Maps each block or layout item to its tags. Unknown kinds write nothing.
void THTMLDocGenerator::WriteBlockItem(const TTextItem& item) {
  switch (item.Kind) {
    case tiBreak: WriteLine("<BR>"); break;
    case tiTab: WriteLine(kTab); break;
    case tiPre: {
      // Its own lines, ended like every line of the page.
      WriteString("<PRE>");
      std::size_t start = 0;
      // Splits the text at each LF. Every line is converted and ended with CR LF, and the piece
      // after the last LF (possibly empty) is written before </PRE>.
      for (std::size_t lf; (lf = item.Text.find('\n', start)) != std::string::npos; start = lf + 1) {
        WriteConverted(std::string_view(item.Text).substr(start, lf - start));
        WriteString("\r\n");
      }
      WriteConverted(std::string_view(item.Text).substr(start));
      WriteLine("</PRE>");
      break;
    }
    case tiParagraph:
      WriteLine("");
      WriteString("<P>");
      break;
    case tiListOpen:
      // An empty text opens an unordered list, "1" opens an ordered list counting from 1, and any
      // other text becomes an escaped start attribute: "3" gives <OL start="3">.
      if (item.Text.empty() || item.Text == "1") {
        WriteLine(item.Text.empty() ? "<UL>" : "<OL>");
      } else {
        WriteLine("<OL start=\"" + EscapeHtml(item.Text) + "\">");
      }
      break;
    // The close item picks UL or OL by its own text, where empty means unordered.
    case tiListClose: WriteLine(item.Text.empty() ? "</UL>" : "</OL>"); break;
    case tiItemOpen: WriteString("<LI>"); break;
    case tiItemClose: WriteLine("</LI>"); break;
    case tiQuoteOpen: WriteLine("<BLOCKQUOTE>"); break;
    case tiQuoteClose: WriteLine("</BLOCKQUOTE>"); break;
    case tiRule: WriteLine("<HR>"); break;
    case tiTableOpen: WriteLine("<TABLE border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"); break;
    case tiTableClose: WriteLine("</TABLE>"); break;
    case tiRowOpen: WriteString("<TR>"); break;
    case tiRowClose: WriteLine("</TR>"); break;
    case tiCellOpen:
      // The text "h" marks a header cell. A non-empty target becomes the escaped align value.
      WriteString(item.Text == "h" ? "<TH" : "<TD");
      if (!item.Target.empty()) WriteString(" align=\"" + EscapeHtml(item.Target) + "\"");
      WriteString(">");
      break;
    case tiCellClose: WriteString(item.Text == "h" ? "</TH>" : "</TD>"); break;
    default: break;
  }
}

// Plain text is converted and written directly. Inline items are built in scratch_ through
// AppendTextItem and then written. Everything else goes to WriteBlockItem. in_definition wraps the
// list in DD; otherwise the list ends with a line break. A null list writes nothing.
void THTMLDocGenerator::WriteTextList(const TTextList* list, bool in_definition, TItem* context) {
  if (list == nullptr) return;
  if (in_definition) WriteString("<DD>");
  for (const TTextItem& text_item : list->All()) {
    switch (text_item.Kind) {
      case tiText:
        WriteConverted(text_item.Text);
        break;
      case tiSee:
      case tiLink:
      case tiCode:
      case tiBold:
      case tiItalic:
        // scratch_ is reused for every inline item and must be cleared first, because
        // AppendTextItem only appends.
        scratch_.clear();
        AppendTextItem(scratch_, text_item, std::string::npos, context);
        WriteString(scratch_);
        break;
      default:
        WriteBlockItem(text_item);
        break;
    }
  }
  if (in_definition) {
    WriteLine("</DD>");
  } else {
    WriteLine("");
  }
}

void THTMLDocGenerator::WriteItemDescription(TItem* item, bool indented) {
  if (item == nullptr) return;
  // An item without a comment shows a single non-breaking space.
  if (!item->Description()) {
    WriteLine("&nbsp;");
    return;
  }
  const TComment& d = *item->Description();
  // With indented set, the whole description sits inside an outer DL and DD.
  if (indented) WriteLine("<DL>");
  WriteTextList(d.Description.get(), indented, item);
  if (indented) WriteString("<DD>");
  WriteLine("<DL>");
  if (d.Authors) {
    WriteString("<DT><B>" + Phrase(phAuthors) + ":</B>");
    for (const auto& author : *d.Authors) WriteTextList(author.get(), true, item);
    WriteLine("");
  }
  if (!d.Version.empty()) {
    WriteString("<DT><B>" + Phrase(phVersion) + ":</B>");
    WriteString("<DD>");
    WriteConverted(d.Version);
    WriteString("</DD>");
  }
  if (!d.Copyright.empty()) {
    WriteString("<DT><B>" + Phrase(phCopyright) + ":</B>");
    WriteString("<DD>");
    WriteConverted(d.Copyright);
    WriteString("</DD>");
  }
  // Writes one DD per name. Texts are matched to names by index, so a missing or shorter text list
  // leaves later names without text: with names {"A","B"} and one text, "B" gets none.
  auto write_named = [this, item, &d](TPhrase caption, const std::vector<std::string>& names, const TTextLists* texts) {
    WriteString("<DT><B>" + Phrase(caption) + ":</B>");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const TTextList* text = texts != nullptr && i < texts->size() ? (*texts)[i].get() : nullptr;
      // A name is any word of the comment ("<T>", a quoted text): keep it
      // as written, but not readable as markup. An XML entry without
      // text shows its name alone.
      WriteString("<DD><CODE>" + EscapeHtml(names[i]) + (text == nullptr && d.Xml ? "</CODE>" : "</CODE> - "));
      WriteTextList(text, false, item);
      WriteString("</DD>");
    }
    WriteLine("");
  };
  if (d.RaisesNames) write_named(phRaises, *d.RaisesNames, d.RaisesTexts ? &*d.RaisesTexts : nullptr);
  if (d.ParamNames) write_named(phParameters, *d.ParamNames, d.ParamTexts ? &*d.ParamTexts : nullptr);
  if (d.Returns) {
    WriteString("<DT><B>" + Phrase(phReturns) + ":</B>");
    for (const auto& returns : *d.Returns) WriteTextList(returns.get(), true, item);
    WriteLine("");
  }
  WriteString("<DD>");
  WriteString("</DD>");
  if (d.Note) {
    WriteString("<DT><B>" + Phrase(phNote) + ":</B>");
    WriteTextList(d.Note.get(), true, item);
  }
  WriteXmlSections(d, item);
  WriteString("</DL>");
  if (indented) {
    WriteString("</DD>");
    WriteLine("</DL>");
  }
}

// Remarks and Example come first, then See also. Sections that are null are skipped.
void THTMLDocGenerator::WriteXmlSections(const TComment& d, TItem* item) {
  for (const auto& [phrase, list] : {std::pair{phRemarks, d.Remarks.get()}, std::pair{phExample, d.Example.get()}}) {
    if (list == nullptr) continue;
    WriteString("<DT><B>" + Phrase(phrase) + ":</B>");
    WriteTextList(list, true, item);
  }
  if (d.SeeAlso) {
    WriteString("<DT><B>" + Phrase(phSeeAlso) + ":</B>");
    for (const auto& entry : *d.SeeAlso) WriteTextList(entry.get(), true, item);
    WriteLine("");
  }
}

// Both the setting and a non-empty verbatim text are needed for the declaration to be shown as
// written.
bool THTMLDocGenerator::ShowsVerbatim(const TItem& item) const {
  return Settings.VerbatimDeclarations && !item.VerbatimDeclaration().empty();
}

// An empty own_link shows the name in bold without a link.
void THTMLDocGenerator::WriteOwnName(std::string_view name, std::string_view own_link) {
  if (own_link.empty()) {
    WriteBold(name);
  } else {
    WriteLinkedBold(own_link, name);
  }
}

TItem* THTMLDocGenerator::ReferenceTarget(const TTextItem& reference, const TItem* context) {
  // When CheckCommentLink returns true the reference gets no target. Otherwise the stored Resolved
  // item is used, which may itself be null.
  return CheckCommentLink(reference.Target, context) ? nullptr : reference.Resolved;
}

// Writes straight into the page buffer: the escaped lead, then each declaration part passed by
// ForEachDeclarationPart, verbatim when ShowsVerbatim holds.
void THTMLDocGenerator::WriteDeclaration(TItem& item, std::string_view own_link, std::string_view lead) {
  std::string& out = Buffer();
  out.append("<CODE>");
  // Declarations hold literal text ('<b>', TList<T>): what is no name is
  // escaped, and so are names (operators: <, <=).
  AppendEscapedHtml(out, lead);
  item.ForEachDeclarationPart(ShowsVerbatim(item), [&out, own_link](std::string_view text, const TDeclTokens* tokens) {
    AppendLinkedWords(out, text, tokens, own_link);
  });
  out.append("</CODE>");
}

// Without tokens the text is escaped whole. With tokens, only own-name and reference spans are
// marked, and the gaps between them are escaped as they stand. The own name links to own_link, or
// is only bold when that is empty.
void THTMLDocGenerator::AppendLinkedWords(std::string& out, std::string_view text, const TDeclTokens* tokens,
                                          std::string_view own_link) {
  if (tokens == nullptr) {
    AppendEscapedHtml(out, text);
    return;
  }
  // Only the own name and the references differ from the text: the words
  // between them go with the gaps.
  std::size_t reference = 0;
  std::size_t at = 0;
  for (const TDeclSpan& span : tokens->Spans()) {
    if (span.Role != trOwnName && span.Role != trReference) continue;
    TItem* found = nullptr;
    if (span.Role == trReference) {
      // Each part of a qualified name links to what it names.
      found = tokens->Target(reference++);
      if (found == nullptr) continue;
    }
    // This expects spans in text order without overlap, so each offset is at or after at.
    AppendEscapedHtml(out, text.substr(at, span.Offset - at));
    at = span.Offset + span.Length;
    const LinkTargetText target = found != nullptr ? found->LinkTarget() : LinkTargetText(own_link);
    if (!target.empty()) out.append("<A href=\"").append(target.view()).append("\">");
    out.append("<B>");
    AppendEscapedHtml(out, text.substr(span.Offset, span.Length));
    out.append("</B>");
    if (!target.empty()) out.append("</A>");
  }
  // min keeps substr in range when the last span reaches the end of the text; at == size gives an
  // empty tail.
  AppendEscapedHtml(out, text.substr(std::min(at, text.size())));
}

// ---- Unit pages ------------------------------------------------------------

void THTMLDocGenerator::WriteUnits(int heading_level) {
  // With no units there are no unit or class pages.
  if (Units == nullptr) return;
  for (int u = 0; u < Units->Count(); ++u) {
    TFile* unit = Units->GetFile(u);
    // A unit's look-up table serves mostly its own pages: it is there while
    // they are written, and only then.
    unit->BuildIndexes();
    WriteUnit(heading_level, unit);
    unit->ReleaseIndexes();
  }
}

// Writes the unit's own page, sections in page order, then closes it and writes the unit's class
// pages. Each of those opens a stream of its own, so they must come after CloseStream.
void THTMLDocGenerator::WriteUnit(int heading_level, TFile* unit) {
  if (unit == nullptr) {
    Messages.Error("Error in THTMLDocGenerator.WriteUnit: Unit variable has not been initialized.");
    return;
  }
  if (!CreateStream(unit->OutputFileName.str())) {
    Messages.Error("Error: Could not create HTML unit doc file for unit " + platform::MessageName(unit->Name));
    return;
  }
  if (Messages.Verbose()) Progress("Writing documentation for unit \"" + unit->Name + "\"...");
  WriteStartOfDocument(unit->Name);
  WriteNavigation(true);
  WriteHeading(heading_level, Phrase(phUnit) + " " + unit->Name);
  WriteItemDescription(unit, true);
  // Detail headings sit one level below the page heading: with 2 for the unit, the details get 3.
  const int level = heading_level + 1;
  WriteCIOSummary(unit->CIOs.get());
  WriteFuncsProcsSummary(false, unit->FuncsProcs.get());
  WriteItemsSummary(Phrase(phTypesSummary), anchors::kTypesSummary, unit->Types.get(), false);
  WriteItemsSummary(Phrase(phConstantsSummary), anchors::kConstantsSummary, unit->Constants.get(), false);
  WriteItemsSummary(Phrase(phVariablesSummary), anchors::kVariablesSummary, unit->Variables.get(), false);
  WriteItemsDetailed(level, Phrase(phFunctionsProceduresDetail), anchors::kFuncsProcsDetail, unit->FuncsProcs.get(),
                     false);
  WriteItemsDetailed(level, Phrase(phTypesDetail), anchors::kTypesDetail, unit->Types.get(), false);
  WriteItemsDetailed(level, Phrase(phConstantsDetail), anchors::kConstantsDetail, unit->Constants.get(), false);
  WriteItemsDetailed(level, Phrase(phVariablesDetail), anchors::kVariablesDetail, unit->Variables.get(), false);
  WritePageFoot();
  if (!CloseStream()) Messages.Error("Error: Could not create HTML unit doc file for unit " + platform::MessageName(unit->Name));
  WriteCIOs(heading_level, *unit);
}

// The comment line every section of a unit or class page opens with.
void THTMLDocGenerator::WriteSectionComment(std::string_view anchor_name) {
  WriteString("<!-- =========== ");
  // The anchor name is upper-cased into the comment: "abc" gives "<!-- =========== ABC ===========
  // -->".
  for (char c : anchor_name) WriteChar(platform::UpperAscii(c));
  WriteLine(" =========== -->");
}

void THTMLDocGenerator::WriteEmptySummary() {
  WriteLine("&nbsp;");
  WriteLine("");
}

void THTMLDocGenerator::WriteSummaryEnd() {
  WriteTableEnd();
  WriteLine("&nbsp;");
  WriteLine("");
}

// Only the four anchors that map to a member kind can show inherited rows. A section with no items
// and nothing inherited writes a blank and no anchor or table.
void THTMLDocGenerator::WriteItemsSummary(std::string_view heading, std::string_view anchor_name, TItemList* items,
                                          bool show_visibility) {
  WriteSectionComment(anchor_name);
  std::optional<TMemberKind> member_kind;
  if (anchor_name == anchors::kFieldsSummary) member_kind = TMemberKind::Fields;
  if (anchor_name == anchors::kPropertiesSummary) member_kind = TMemberKind::Properties;
  if (anchor_name == anchors::kConstantsSummary) member_kind = TMemberKind::Constants;
  if (anchor_name == anchors::kTypesSummary) member_kind = TMemberKind::Types;
  // HasInheritedMembers is false while summary_class_ is null, so unit pages never show inherited
  // rows.
  const bool inherited = member_kind && HasInheritedMembers(*member_kind);
  if ((items == nullptr || items->Empty()) && !inherited) return WriteEmptySummary();
  if (!anchor_name.empty()) WriteAnchorLine(anchor_name);
  WriteTableHeader(heading, 1);
  if (items != nullptr) {
    for (TItem& entry : *items) {
      TItem* item = &entry;
      WriteSummaryRow(item, [&] {
        WriteCodeStart();
        if (show_visibility) WriteVisibilityImage(item);
        WriteLinkedName(item);
        WriteCodeEnd();
      });
    }
  }
  if (inherited) WriteInheritedRows(*member_kind);
  WriteSummaryEnd();
}

void THTMLDocGenerator::WriteFuncsProcsSummary(bool is_methods, TItemList* items) {
  // The section comment is the same for methods and routines; only the anchor and caption differ.
  WriteSectionComment(anchors::kFuncsProcsSummary);
  const bool inherited = is_methods && HasInheritedMembers(TMemberKind::Methods);
  if ((items == nullptr || items->Empty()) && !inherited) return WriteEmptySummary();
  if (is_methods) {
    WriteAnchorLine(anchors::kMethodsSummary);
    WriteTableHeader(Phrase(phMethodsSummary), 1);
  } else {
    WriteAnchorLine(anchors::kFuncsProcsSummary);
    WriteTableHeader(Phrase(phFunctionsProceduresSummary), 1);
  }
  if (items != nullptr) {
    for (TItem& entry : *items) {
      TItem* routine = &entry;
      WriteSummaryRow(routine, [&] {
        WriteCodeStart();
        if (is_methods) WriteVisibilityImage(routine);
        // The visibility image sits inside the code tags, and the declaration that follows links
        // the own name to its detail entry.
        WriteCodeEnd();
        WriteDeclaration(*routine, routine->LinkTarget());
      });
    }
  }
  if (inherited) WriteInheritedRows(TMemberKind::Methods);
  WriteSummaryEnd();
}

void THTMLDocGenerator::WriteCIOSummary(const TCIOList* cios) {
  WriteLine("<!-- ============== CLASSES ============== -->");
  // An empty or missing list still writes the section comment, then a blank.
  if (cios == nullptr || cios->Empty()) return WriteEmptySummary();
  WriteAnchorLine(anchors::kClasses);
  WriteTableHeader(Phrase(phClassesInterfacesObjects), 1);
  for (TCIO& entry : *cios) {
    TCIO* cio = &entry;
    WriteSummaryRow(cio, [&] {
      WriteString(KindName(*cio));
      WriteString("&nbsp;");
      WriteLinkedName(cio);
    });
  }
  WriteSummaryEnd();
}

// The header table is closed at once, and each item follows it with a rule between entries. Each
// anchor is the item's Number, the same number CreateLinkTarget puts after '#'. Declarations get
// an empty own link, so the name is bold but not linked.
void THTMLDocGenerator::WriteItemsDetailed(int heading_level, std::string_view heading, std::string_view anchor_name,
                                           TItemList* items, bool show_visibility) {
  WriteSectionComment(anchor_name);
  if (items == nullptr || items->Empty()) {
    WriteLine("");
    return;
  }
  if (!anchor_name.empty()) WriteAnchorLine(anchor_name);
  WriteTableHeader(heading, 1);
  WriteTableEnd();
  bool first = true;
  for (TItem& entry : *items) {
    TItem* item = &entry;
    if (!first) {
      WriteLine("<BR>");
      WriteHorizontalRule();
    }
    first = false;
    WriteLine("");
    WriteAnchorStart(std::to_string(item->Number));
    WriteAnchorEnd();
    WriteHeading(heading_level, DisplayName(item));
    WriteCodeStart();
    if (show_visibility) WriteVisibilityImage(item);
    WriteCodeEnd();
    WriteDeclaration(*item, {});
    WriteLine("<BR>");
    WriteItemDescription(item, true);
  }
  WriteLine("");
}

// ---- Class pages -----------------------------------------------------------

static std::string_view CIOKeyword(TCIOType cio_type) {
  // Gives the keyword used in the declaration line when the type has no KindText of its own.
  switch (cio_type) {
    case ctClass: return "class";
    case ctDispInterface: return "dispinterface";
    case ctInterface: return "interface";
    case ctObject: return "object";
    case ctRecord: return "record";
  }
  // Any value outside the listed cases gives an empty keyword.
  return {};
}

void THTMLDocGenerator::WriteCIOs(int heading_level, const TFile& unit) {
  // Every class-like type of the unit gets its own stream. A failure to open one skips that type
  // only.
  unit.ForEachCIO([this, heading_level](TCIO& cio) {
    if (!CreateStream(cio.OutputFileName.str())) {
      Messages.Error("Error: Could not create class/interface/object doc file.");
      return;
    }
    if (Messages.Verbose()) Progress("Creating class/interface/object file \"" + cio.OutputFileName + "\"...");
    WriteCIO(heading_level, &cio);
    if (!CloseStream()) Messages.Error("Error: Could not create class/interface/object doc file.");
  });
}

// Writes the page of a class-like type in this order: the heading with a link to the unit, the
// ancestor drawing, direct descendants when the hierarchy page is on, the helped type, the
// declaration, an optional variant part, the summaries, then the details. A null type writes
// nothing.
void THTMLDocGenerator::WriteCIO(int heading_level, TCIO* cio) {
  if (cio == nullptr) return;
  const std::string kind_name = KindName(*cio) + " " + QualifiedDisplayName(cio);
  const std::string unit_name = cio->OwnerUnit() != nullptr ? cio->OwnerUnit()->Name.str() : std::string();
  WriteStartOfDocument(unit_name + ": " + kind_name);
  WriteNavigation(true);
  WriteAnchorStart(std::to_string(cio->Number));
  WriteAnchorEnd();
  WriteLine("<H2>");
  if (cio->OwnerUnit() != nullptr) {
    WriteLine("<FONT SIZE=\"-1\">");
    WriteLine("<A href=\"" + cio->OwnerUnit()->LinkTarget() + "\">" + cio->OwnerUnit()->Name + "</A></FONT><BR>");
  }
  WriteLine(kind_name + "</H2>");
  WriteHierarchy(cio);
  if (Settings.HierarchyPage) WriteDescendants(cio);
  if (Settings.Records && (Settings.HierarchyPage || Settings.InheritedMembers)) WriteHelpedType(cio);
  WriteHorizontalRule();
  WriteCIODeclaration(cio);
  WriteHorizontalRule();
  WriteLine("");
  if (cio->VariantPart) WriteVariantPart(*cio->VariantPart);
  const int level = heading_level + 1;
  // The pages of object types show no properties unless declarations are
  // shown as written.
  const bool properties = cio->CIOType != ctObject || Settings.VerbatimDeclarations;
  // summary_class_ is set only while the summaries are written, so HasInheritedMembers and
  // WriteInheritedRows see this type. It is cleared before the details, and stays null when
  // inherited members are off.
  if (Settings.InheritedMembers) summary_class_ = cio;
  WriteItemsSummary(Phrase(phFieldsSummary), anchors::kFieldsSummary, cio->Fields.get(), true);
  WriteFuncsProcsSummary(true, cio->Methods.get());
  if (properties)
    WriteItemsSummary(Phrase(phPropertiesSummary), anchors::kPropertiesSummary, cio->Properties.get(), true);
  // Constants and nested types are kept only when records are documented:
  // other pages have not even the sections' comments.
  if (cio->Constants || HasInheritedMembers(TMemberKind::Constants))
    WriteItemsSummary(Phrase(phConstantsSummary), anchors::kConstantsSummary, cio->Constants.get(), true);
  if (cio->Types || HasInheritedMembers(TMemberKind::Types))
    WriteItemsSummary(Phrase(phTypesSummary), anchors::kTypesSummary, cio->Types.get(), true);
  summary_class_ = nullptr;
  WriteItemsDetailed(level, Phrase(phFieldsDetail), anchors::kFieldsDetail, cio->Fields.get(), true);
  WriteItemsDetailed(level, Phrase(phMethodsDetail), anchors::kMethodsDetail, cio->Methods.get(), true);
  if (properties)
    WriteItemsDetailed(level, Phrase(phPropertiesDetail), anchors::kPropertiesDetail, cio->Properties.get(), true);
  // Detail sections for constants and types appear only when the type has its own; inherited
  // members get no detail entry here.
  if (cio->Constants)
    WriteItemsDetailed(level, Phrase(phConstantsDetail), anchors::kConstantsDetail, cio->Constants.get(), true);
  if (cio->Types) WriteItemsDetailed(level, Phrase(phTypesDetail), anchors::kTypesDetail, cio->Types.get(), true);
  WritePageFoot();
}

void THTMLDocGenerator::WriteHelpedType(const TCIO* cio) {
  // A type that is no helper writes nothing here.
  if (cio->HelperKind == hkNone) return;
  WriteString("<P>" + Phrase(phHelps));
  WriteString(TypeLinks(cio->HelperFor, cio->HelperForTargets, cio));
  WriteParagraphEnd();
}

void THTMLDocGenerator::WriteVariantPart(TItem& variant) {
  WriteSectionComment(anchors::kVariantPart);
  WriteAnchorLine(anchors::kVariantPart);
  WriteTableHeader(Phrase(phVariantPart), 1);
  // Its comment whole: the variant part has no detail entry of its own.
  WriteRowStart();
  WriteCellStart();
  WriteDeclaration(variant, {});
  WriteLine("<BR>");
  WriteItemDescription(&variant, true);
  WriteCellEnd();
  WriteRowEnd();
  WriteSummaryEnd();
}

// chain[0] is the type's own name and chain[1] its first ancestor as written. The loop then
// follows AncestorClass, adding each found class's first ancestor. It stops when a class has no
// ancestors, was visited before, names an ancestor already in the chain, or when the chain is
// full. The drawing runs from the farthest ancestor down to the type, which is written bold.
void THTMLDocGenerator::WriteHierarchy(TCIO* cio) {
  if (!cio->Ancestors || cio->Ancestors->empty()) return;
  // Names as written; a generic ancestor is looked up without its type
  // arguments.
  std::vector<std::string> chain{cio->Name.str(), cio->Ancestors->front()};
  WarnIfInvalid(SplitTypeArguments(chain.back()).first, cio);
  // Inconsistent sources can make ancestors loop: following them ends before
  // a name would come round again.
  auto seen = [&chain](std::string_view name) {
    for (const auto& entry : chain) {
      if (platform::SameName(entry, name)) return true;
    }
    return false;
  };
  // Past kMaxDrawnAncestors the farthest ancestors become one line "...".
  bool cut = false;
  std::vector<const TCIO*> visited{cio};
  for (const TCIO* found = cio->AncestorClass; found != nullptr; found = found->AncestorClass) {
    if (!found->Ancestors || found->Ancestors->empty()) break;
    if (std::find(visited.begin(), visited.end(), found) != visited.end()) break;
    visited.push_back(found);
    const std::string& next = found->Ancestors->front();
    if (seen(next)) break;
    // The test comes before the push, so the chain holds at most 21 names: the type plus 20
    // ancestors.
    if (chain.size() > kMaxDrawnAncestors) {
      cut = true;
      break;
    }
    chain.push_back(next);
  }
  WriteLine("<PRE>");
  // The top line is the farthest ancestor, or "..." when the chain was cut.
  WriteLine(cut ? std::string("...") : DisplayTypeName(chain.back()));
  std::size_t indent = 2;
  // Without a cut, drawing starts just below the top line (chain.back()); with a cut, every entry
  // goes under "...". Indent starts at 2 and grows by 5 per level. Example: chain {C, B, A} draws
  // "A", then B at indent 2, then C in bold at indent 7.
  for (std::size_t i = cut ? chain.size() : chain.size() - 1; i-- > 0;) {
    const std::string blanks(indent, ' ');
    WriteString(blanks);
    WriteLine("|");
    WriteString(blanks);
    WriteString("+--");
    WriteLine(i == 0 ? "<B>" + QualifiedDisplayName(cio) + "</B>" : DisplayTypeName(chain[i]));
    indent += 5;
  }
  WriteLine("</PRE>");
}

// Returns true when the reference was invalid and a warning was given.
bool THTMLDocGenerator::WarnIfInvalid(std::string_view reference, const TItem* context) {
  if (TResolver::IsValidReference(reference)) return false;
  WarnInvalidLink(reference, context);
  return true;
}

// The base name is split at dots, and part i links to targets[i] when that entry exists and is
// non-null. A one-part name shows the found item's Name rather than the written text. Type
// arguments are appended escaped. Example: "A.B" with targets {a} gives a link for "A", then ".B"
// as plain text.
std::string THTMLDocGenerator::TypeLinks(std::string_view written, const std::vector<TItem*>& targets,
                                         const TItem* context) {
  const auto [base, arguments] = SplitTypeArguments(written);
  // An invalid base name is warned about and shown as "UNKNOWN".
  if (WarnIfInvalid(base, context)) return "UNKNOWN";
  std::string result;
  std::size_t part = 0;
  for (std::string_view rest = base;; ++part) {
    const std::size_t dot = rest.find('.');
    const std::string_view name = rest.substr(0, dot);
    const TItem* found = part < targets.size() ? targets[part] : nullptr;
    if (found == nullptr) {
      result += name;
    } else {
      // A name of one part shows as the item is named.
      result += CreateLink(dot == std::string_view::npos && part == 0 ? found->Name.view() : name, found->LinkTarget());
    }
    if (dot == std::string_view::npos) break;
    result += '.';
    rest.remove_prefix(dot + 1);
  }
  return result + EscapeHtml(arguments);
}

void THTMLDocGenerator::WriteCIODeclaration(TCIO* cio) {
  WriteLine("<!-- ============== CLASS DECLARATION ============== -->");
  WriteLine("");
  WriteLine("<BR>");
  // A verbatim declaration gets the lead "type ", and its description is written without
  // indentation.
  if (Settings.VerbatimDeclarations && !cio->VerbatimDeclaration().empty()) {
    WriteDeclaration(*cio, {}, "type ");
    WriteLine("");
    WriteLine("<BR>");
    WriteItemDescription(cio, false);
    return;
  }
  WriteCodeStart();
  WriteString("type <B>" + DisplayName(cio) + "</B> = ");
  WriteString(cio->KindText.empty() ? CIOKeyword(cio->CIOType) : std::string_view(cio->KindText));
  const std::string helper_for =
      cio->HelperFor.empty() ? std::string() : " for " + TypeLinks(cio->HelperFor, cio->HelperForTargets, cio);
  if (cio->Ancestors && !cio->Ancestors->empty()) {
    WriteString("(");
    const auto& ancestors = *cio->Ancestors;
    // A static empty list, so an ancestor without targets still binds to a reference that outlives
    // the call.
    static const std::vector<TItem*> kNone;
    for (std::size_t i = 0; i < ancestors.size(); ++i) {
      WriteString(TypeLinks(ancestors[i], i < cio->AncestorTargets.size() ? cio->AncestorTargets[i] : kNone, cio));
      if (i + 1 < ancestors.size()) WriteString(", ");
    }
    // With ancestors, the helper text follows the closing parenthesis and ends the line. Without
    // them, it stays on the current line.
    WriteLine(")" + helper_for);
  } else {
    WriteString(helper_for);
  }
  WriteCodeEnd();
  WriteLine("<BR>");
  WriteItemDescription(cio, false);
}

// ---- The whole set, overview and index pages -------------------------------

void THTMLDocGenerator::WriteDocumentation() {
  // Unit headings use level 2. The overview files come after all unit and class pages, and
  // pages_written_cpu_ records the CPU time at that point.
  WriteUnits(2);
  pages_written_cpu_ = platform::CpuSeconds();
  WriteOverviewFiles();
  if (Settings.HtmlHelp) CompileHtmlHelp(Settings, Messages);
}

// ---- Hierarchy page, descendants and inherited members ---------------------

namespace {

// Ancestors beyond this many are not followed for the inherited members,
// and an inherited table lists at most this many names: real code stays far
// below both, while made-up chains would otherwise repeat without bound on
// every page.
constexpr std::size_t kMaxInheritedAncestors = 100;
constexpr std::size_t kMaxInheritedNames = 1000;

}  // namespace

// Built on first use and kept for the generator's lifetime. With no units it is built over a
// static empty list.
const TClassTree& THTMLDocGenerator::ClassTree() {
  if (!class_tree_) {
    static const TFileList kNoUnits;
    class_tree_ = std::make_unique<TClassTree>(Units != nullptr ? *Units : kNoUnits, Settings.Records);
  }
  return *class_tree_;
}

// Lists the direct children as comma-separated links. Nothing is written when the type is not in
// the tree or has no children.
void THTMLDocGenerator::WriteDescendants(const TCIO* cio) {
  const TClassTree::TNode* node = ClassTree().NodeOf(cio);
  if (node == nullptr || node->Children.empty()) return;
  WriteString("<P>" + Phrase(phDirectDescendants));
  for (std::size_t i = 0; i < node->Children.size(); ++i) {
    const TCIO* child = node->Children[i]->Type;
    if (i > 0) WriteString(", ");
    WriteItemLink(child);
  }
  WriteParagraphEnd();
}

// One tree per group that has roots, under a level-3 heading. kHeadings follows the order of the
// group indices.
void THTMLDocGenerator::WriteHierarchyPage(const TOverviewPage& page) {
  if (!OpenOverviewPage(page)) return;
  WriteStartOfDocument(Phrase(page.HeadingPhrase));
  WriteNavigation(true);
  WriteLine("");
  WriteTableHeader(Phrase(page.HeadingPhrase), 1);
  WriteTableEnd();
  static constexpr std::array<TPhrase, TClassTree::kGroupCount> kHeadings = {phClass, phInterface, phObject};
  const TClassTree& tree = ClassTree();
  for (std::size_t group = 0; group < TClassTree::kGroupCount; ++group) {
    const auto& roots = tree.Roots(static_cast<TClassTree::TGroup>(group));
    if (roots.empty()) continue;
    WriteHeading(3, Phrase(kHeadings[group]));
    WriteClassTree(roots);
  }
  WritePageFoot();
  CloseOverviewPage(page);
}

// continued grows while this loop runs. Indexing by i and rereading size each pass picks up the
// nodes added by continuation trees. Example: a chain of 45 classes draws nodes 0 to 19, then
// "..." with 19 to 38, then "..." with 38 to 44; each cut node is shown again as the next root.
void THTMLDocGenerator::WriteClassTree(const std::vector<const TClassTree::TNode*>& roots) {
  std::vector<const TClassTree::TNode*> continued;
  WriteClassTreeLevels(roots, continued);
  // A branch deeper than the drawings go on a class page goes on in a tree
  // of its own, under "...", from the last node shown: a chain of a thousand
  // classes would otherwise nest a thousand lists.
  for (std::size_t i = 0; i < continued.size(); ++i) {
    // The node is copied out first because WriteClassTreeLevels pushes onto continued, which may
    // move its storage while the roots are in use.
    const std::vector<const TClassTree::TNode*> from{continued[i]};
    WriteClassTreeLevels(from, continued, true);
  }
}

// Walks the tree depth first with an explicit stack of (sibling list, next index) pairs, opening a
// nested UL for each node drawn with children.
void THTMLDocGenerator::WriteClassTreeLevels(const std::vector<const TClassTree::TNode*>& roots,
                                             std::vector<const TClassTree::TNode*>& continued, bool continues) {
  // Depth first without recursion.
  struct Level {
    const std::vector<const TClassTree::TNode*>* nodes;
    std::size_t next;
  };
  std::vector<Level> levels{{&roots, 0}};
  WriteLine("<UL>");
  if (continues) WriteLine("<LI>...</LI>");
  while (!levels.empty()) {
    Level& level = levels.back();
    // A finished level closes its UL, and then the LI of the parent node that opened it.
    if (level.next == level.nodes->size()) {
      levels.pop_back();
      WriteLine("</UL>");
      if (!levels.empty()) WriteLine("</LI>");
      continue;
    }
    const TClassTree::TNode* node = (*level.nodes)[level.next++];
    WriteString("<LI>");
    if (node->Type != nullptr) {
      WriteItemLink(node->Type);
    } else {
      WriteString(DisplayTypeName(node->Name));
    }
    // Nesting stops at kMaxDrawnAncestors levels. A node at that depth that still has children is
    // recorded to start a tree of its own.
    if (node->Children.empty() || levels.size() == kMaxDrawnAncestors) {
      if (!node->Children.empty()) continued.push_back(node);
      WriteLine("</LI>");
    } else {
      WriteLine("");
      WriteLine("<UL>");
      levels.push_back({&node->Children, 0});
    }
  }
}

// Follows AncestorClass while the current type names any ancestor. It stops at a null class, at
// the starting type, at a class already in the chain, or at kMaxInheritedAncestors entries. The
// nearest ancestor comes first.
std::vector<TCIO*> THTMLDocGenerator::DocumentedAncestors(TCIO* cio) {
  std::vector<TCIO*> chain;
  TCIO* current = cio;
  while (chain.size() < kMaxInheritedAncestors && current->Ancestors && !current->Ancestors->empty()) {
    TCIO* found = current->AncestorClass;
    if (found == nullptr || found == cio || std::find(chain.begin(), chain.end(), found) != chain.end()) break;
    chain.push_back(found);
    current = found;
  }
  return chain;
}

namespace {

// An object type's properties count only where its pages show them.
const TItemList* MembersOf(const TCIO* cio, int kind, bool object_properties) {
  switch (kind) {
    case 0: return cio->Fields.get();
    case 1: return cio->Methods.get();
    case 3: return cio->Constants.get();
    case 4: return cio->Types.get();
    default: return cio->CIOType == ctObject && !object_properties ? nullptr : cio->Properties.get();
  }
}

}  // namespace

// True when any ancestor in the chain has a non-empty list of that kind.
bool THTMLDocGenerator::HasInheritedMembers(TMemberKind kind) {
  if (summary_class_ == nullptr) return false;
  for (TCIO* ancestor : DocumentedAncestors(summary_class_)) {
    const TItemList* members = MembersOf(ancestor, static_cast<int>(kind), Settings.VerbatimDeclarations);
    if (members != nullptr && !members->Empty()) return true;
  }
  return false;
}

// Writes one row per ancestor, nearest first. shown is filled with the class's own member names
// first, so a name appears at most once, from the nearest class that has it. The set holds views
// into the item names, which must outlive this call.
void THTMLDocGenerator::WriteInheritedRows(TMemberKind kind) {
  // Names shown by a nearer class are left out: overrides, re-declared
  // properties, and the overloads of one name after its first.
  std::unordered_set<std::string_view, platform::NameHash, platform::NameEqual> shown;
  if (const TItemList* own = MembersOf(summary_class_, static_cast<int>(kind), Settings.VerbatimDeclarations)) {
    for (const TItem& member : *own) shown.insert(member.Name);
  }
  std::size_t written = 0;
  for (TCIO* ancestor : DocumentedAncestors(summary_class_)) {
    const TItemList* members = MembersOf(ancestor, static_cast<int>(kind), Settings.VerbatimDeclarations);
    if (members == nullptr) continue;
    std::vector<const TItem*> row;
    for (const TItem& member : *members) {
      if (shown.insert(member.Name).second) row.push_back(&member);
    }
    if (row.empty()) continue;
    // Each row is sorted by CompareNames.
    std::stable_sort(row.begin(), row.end(), [](const TItem* a, const TItem* b) {
      return platform::CompareNames(a->Name, b->Name) < 0;
    });
    WriteRowStart();
    WriteCellStart();
    WriteString(Phrase(phInheritedFrom));
    WriteItemLink(ancestor);
    WriteString(": ");
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) WriteString(", ");
      // written counts names across all rows. When it reaches the limit before a name, "..."
      // replaces the rest: at the 1001st name it is 1000, "..." is written, it becomes 1001, and
      // the outer loop ends below.
      if (written++ == kMaxInheritedNames) {
        WriteString("...");
        break;
      }
      // A member, named as its ancestor's row has it.
      WriteLinkStart(row[i]->LinkTarget());
      WriteString(DisplayName(row[i]));
      WriteLinkEnd();
    }
    WriteLine("");
    WriteCellEnd();
    WriteRowEnd();
    if (written > kMaxInheritedNames) break;
  }
}

// Writes a page that redirects to the first unit's page after one second. Its charset is fixed to
// UTF-8 rather than taken from the language. It is skipped when there are no units.
void THTMLDocGenerator::WriteIndexFile() {
  if (Units == nullptr || Units->Empty()) return;
  const std::string file = std::string(kIndexFileName) + GetFileExtension();
  if (!CreateStream(Settings.OutputDir + file)) {
    Messages.Error("Error: Could not create HTML index file.");
    return;
  }
  Progress("Writing index file \"" + Settings.OutputDir + file + "\"...");
  WriteLine(kDocType);
  WriteLine("<HTML>");
  WriteLine("<HEAD>");
  WriteLine(GeneratorComment());
  WriteLine(GeneratorMeta());
  WriteLine("<META http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">");
  WriteLine("<META HTTP-EQUIV=Refresh CONTENT=\"1;URL=" + Units->GetFile(0)->LinkTarget() + "\">");
  WriteString("<TITLE>");
  if (!Settings.Title.empty()) WriteString(Settings.Title + ": ");
  WriteString(kIndexFileName);
  WriteLine("</TITLE>");
  WriteLine("</HEAD>");
  WriteLine("<BODY>");
  WriteLine("</BODY>");
  WriteLine("</HTML>");
  if (!CloseStream()) Messages.Error("Error: Could not create HTML index file.");
}

// ---- Overview pages --------------------------------------------------------

namespace {

// Checked at compile time: each entry's List equals its position, so indexing kOverviewPages by a
// list value finds that list's page.
static_assert([] {
  for (std::size_t i = 0; i < std::size(kOverviewPages); ++i) {
    if (kOverviewPages[i].List != i) return false;
  }
  return true;
}(), "kOverviewPages is indexed by TOverviewList");

// What one unit adds to a list page; none for the pages that list no unit
// lists.
const TItemList* UnitList(const TFile& unit, TOverviewList list) {
  // The classes page takes the unit's class-like types, and each other list page takes its
  // matching member list.
  switch (list) {
    case olClasses: return unit.CIOs.get();
    case olTypes: return unit.Types.get();
    case olVariables: return unit.Variables.get();
    case olConstants: return unit.Constants.get();
    case olFuncsProcs: return unit.FuncsProcs.get();
    case olUnits:
    case olHierarchy:
    case olIdentifiers: return nullptr;
  }
  return nullptr;
}

}  // namespace

void THTMLDocGenerator::ReportOverviewPage(const TOverviewPage& page) {
  const std::string file = std::string(page.FileName) + GetFileExtension();
  if (page.Report == prUnitOverview) {
    Progress("Writing unit overview file \"" + Settings.OutputDir + file + "\"...");
  } else {
    Progress("Writing overview file " + Settings.OutputDir + file + "...");
  }
}

bool THTMLDocGenerator::OpenOverviewPage(const TOverviewPage& page) {
  if (!CreateStream(Settings.OutputDir + std::string(page.FileName) + GetFileExtension())) {
    PrintOverviewError(page);
    return false;
  }
  ReportOverviewPage(page);
  return true;
}

void THTMLDocGenerator::PrintOverviewError(const TOverviewPage& page) {
  const std::string kind = page.Report == prListOverview ? "output file" : "overview output file";
  Messages.Error("Error: Could not create " + kind + " \"" + std::string(page.FileName) + "\".");
}

void THTMLDocGenerator::CloseOverviewPage(const TOverviewPage& page) {
  if (!CloseStream()) PrintOverviewError(page);
}

// for_each_item receives a visitor that takes a TItem*. An empty unit list writes no table at all;
// an empty list on any other page shows its header and then a "None" paragraph. Returns false only
// when the page could not be opened.
template <typename ForEachItem>
bool THTMLDocGenerator::WriteListPageOf(const TOverviewPage& page, bool empty, const ForEachItem& for_each_item) {
  if (!OpenOverviewPage(page)) return false;
  WriteStartOfDocument(Phrase(page.HeadingPhrase));
  WriteNavigation(true);
  WriteLine("");
  // A set without units has no table of units.
  if (page.List != olUnits || !empty) {
    WriteTableHeader(Phrase(page.HeadingPhrase), 1);
    // With records among the classes, each row says what its type is, as
    // the unit pages' class tables do.
    const bool kind_words = Settings.Records && page.List == olClasses;
    for_each_item([&](TItem* item) {
      WriteSummaryRow(item, [&] {
        if (const TCIO* cio = item->AsCIO(); kind_words && cio != nullptr)
          WriteString(KindName(*cio) + "&nbsp;");
        WriteLinkStart(item->LinkTarget());
        WriteString("<B>");
        AppendQualifiedDisplayName(Buffer(), item);
        WriteString("</B>");
        WriteLinkEnd();
      });
    });
    WriteTableEnd();
    if (!empty) {
      WriteLine("");
    } else {
      WriteParagraphStart();
      WriteString(Phrase(phNone));
      WriteParagraphEnd();
    }
  }
  WritePageFoot();
  CloseOverviewPage(page);
  return true;
}

bool THTMLDocGenerator::WriteListPage(const TOverviewPage& page, const std::vector<TItem*>& items) {
  // Both overloads share one layout and differ only in how they walk the items.
  return WriteListPageOf(page, items.empty(), [&items](const auto& visit) {
    for (TItem* item : items) visit(item);
  });
}

bool THTMLDocGenerator::WriteListPage(const TOverviewPage& page, TSortedRuns& items) {
  return WriteListPageOf(page, items.Empty(), [&items](const auto& visit) { items.ForEach(visit); });
}

void THTMLDocGenerator::WriteHtmlHelpFiles() { THtmlHelpWriter(*this, Settings, Units, Messages).Run(); }

// Writes the index file, or the HTML Help files, first, then each page from PagesInWritingOrder.
// identifiers collects the units and then each list page's items as those pages are written, so
// the identifier page holds only what was added before it is reached.
void THTMLDocGenerator::WriteOverviewFiles() {
  if (Settings.HtmlHelp) {
    WriteHtmlHelpFiles();
  } else {
    WriteIndexFile();
  }
  const bool has_units = Units != nullptr && !Units->Empty();
  // The lists of a large code base hold hundreds of thousands of entries:
  // each is made at its final size rather than grown.
  auto list_count = [this](TOverviewList list) {
    // Counts the entries that all units add to a list, so the collection can be reserved at that
    // size.
    std::size_t count = 0;
    for (const TFile& unit : *Units) {
      if (const TItemList* items = UnitList(unit, list)) count += items->Count();
    }
    return count;
  };
  // All identifiers: the units and each list page's entries, in their
  // pages' order.
  TSortedRuns identifiers;
  if (has_units) {
    std::vector<TItem*> units;
    units.reserve(static_cast<std::size_t>(Units->Count()));
    for (TFile& unit : *Units) units.push_back(&unit);
    identifiers.Add(std::move(units));
  }
  // The standard pages stop at the first list page that cannot be written
  // (its report says so); without units only the unit overview is written
  // of them.
  bool standard_pages = true;
  for (const TOverviewPage* page : PagesInWritingOrder(Settings)) {
    // Once standard_pages is false, only pages switched on as psAlways are skipped; the others are
    // still written.
    if (page->Switch == psAlways && !standard_pages) continue;
    switch (page->List) {
      case olHierarchy:
        WriteHierarchyPage(*page);
        break;
      case olUnits: {
        std::vector<TItem*> units;
        if (has_units) {
          for (TFile& unit : *Units) units.push_back(&unit);
        }
        WriteListPage(*page, units);
        // Without units, standard_pages becomes false and stops the psAlways pages that follow.
        standard_pages = has_units;
        break;
      }
      case olIdentifiers:
        WriteListPage(*page, identifiers);
        break;
      default: {
        TTemporaryItemList collection;
        // Reserves the exact count of unit-level entries; nested types added for the classes page
        // come on top of it.
        collection.Reserve(list_count(page->List));
        for (const TFile& unit : *Units) {
          collection.AddItems(UnitList(unit, page->List), true);
          // Nested class-like types have pages of their own as well.
          if (page->List == olClasses) {
            unit.ForEachCIO([&collection](TCIO& cio) {
              if (cio.IsNested()) collection.Add(&cio);
            });
          }
        }
        // Only a failed page reported as a list overview stops the standard pages. Its items still
        // go to identifiers either way.
        if (!WriteListPage(*page, collection.Items()) && page->Report == prListOverview) standard_pages = false;
        identifiers.Add(collection.TakeItems());
      }
    }
  }
}
