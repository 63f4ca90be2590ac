// Declarations and comments as the site shows them: declarations coloured
// by what each word is, comments as HTML5 flow content.
#include <algorithm>

#include "html/Un_HTMLDocGen.h"
#include "html/html_text.h"
#include "site/site_generator.h"
#include "site/site_text.h"

using site::AppendHref;
using site::AppendText;

// Writes the name and then its type parameters, each escaped as HTML text, so that a generic item
// shows both together.
void TSiteGenerator::AppendShownName(std::string& out, const TItem& item) {
  AppendText(out, item.Name);
  AppendText(out, item.TypeParams());
}

std::string TSiteGenerator::ShownName(const TItem& item) {
  std::string out;
  AppendShownName(out, item);
  return out;
}

// Only a non-empty `css` adds a class attribute. `css` and `root_` go in as they are, so they must
// already be fit for an attribute value. Only the item's link target is percent-encoded, by
// AppendHref.
void TSiteGenerator::OpenItemLink(std::string& out, const TItem& item, std::string_view css) {
  out += "<a ";
  if (!css.empty()) out.append("class=\"").append(css).append("\" ");
  out.append("href=\"").append(root_);
  AppendHref(out, item.LinkTarget());
  out += "\">";
}

// `markup` is HTML already and goes in unescaped. AppendTextLink is the variant that escapes its
// text.
void TSiteGenerator::AppendItemLink(std::string& out, const TItem& item, std::string_view markup,
                                    std::string_view css) {
  OpenItemLink(out, item, css);
  out += markup;
  out += "</a>";
}

void TSiteGenerator::AppendTextLink(std::string& out, const TItem& item, std::string_view text, std::string_view css) {
  OpenItemLink(out, item, css);
  AppendText(out, text);
  out += "</a>";
}

void TSiteGenerator::AppendNameLink(std::string& out, const TItem& item) {
  OpenItemLink(out, item, {});
  out += "<code>";
  AppendShownName(out, item);
  out += "</code></a>";
}

// Spans: k keyword, l literal, n declared name, o own name, t a type or
// other name used (a link when it names something documented), g a type
// parameter.
void TSiteGenerator::AppendDeclaration(std::string& out, const TItem& item, std::string_view lead) {
  // A declaration kept verbatim wins over the full declaration whenever it is non-empty.
  const bool verbatim = !item.VerbatimDeclaration().empty();
  const std::string_view text = verbatim ? item.VerbatimDeclaration().view() : item.FullDeclaration.view();
  out += "<pre class=\"decl\"><code>";
  if (!lead.empty()) out.append("<span class=\"k\">").append(lead).append("</span> ");
  // Token offsets are only used when the tokens were made from the same text chosen above.
  // Otherwise they would point into other text, so the whole declaration is written uncoloured.
  if (item.Tokens == nullptr || item.Tokens->OfVerbatimText() != verbatim) {
    AppendText(out, text);
    out += "</code></pre>\n";
    return;
  }
  // `reference` counts reference spans in order, and Target takes that index. It advances even
  // when there is no target, so later references keep their own targets.
  std::size_t reference = 0;
  std::size_t at = 0;
  for (const TDeclSpan& span : item.Tokens->Spans()) {
    // A span that starts before the end of the previous one, or runs past the text, is skipped.
    // Its bytes are then written as plain text with the gap before the next span.
    if (span.Offset < at || span.Offset + span.Length > text.size()) continue;
    AppendText(out, text.substr(at, span.Offset - at));
    at = span.Offset + span.Length;
    const std::string_view word = text.substr(span.Offset, span.Length);
    if (span.Role == trReference) {
      if (const TItem* target = item.Tokens->Target(reference++)) {
        AppendTextLink(out, *target, word, "t");
        continue;
      }
    }
    // The array is indexed by the span's role, so the order of these classes must follow the role
    // values.
    static constexpr std::string_view kClasses[] = {"k", "l", "n", "o", "t", "g"};
    out.append("<span class=\"").append(kClasses[span.Role]).append("\">");
    AppendText(out, word);
    out += "</span>";
  }
  // This writes the text after the last span taken; `min` keeps `substr` within the text.
  AppendText(out, text.substr(std::min(at, text.size())));
  out += "</code></pre>\n";
}

// ---- Comments ----------------------------------------------------------------

namespace {

// Running text as HTML5 flow content: words go into paragraphs, which
// blocks (lists, code, quotations, tables) and paragraph breaks end. Each
// container (a list item, a quotation, a cell) has paragraphs of its own.
class TFlow {
 public:
  // `open_` holds one flag per open container, telling whether a paragraph is open in it. The
  // first entry is the top level, and Leave never removes it.
  explicit TFlow(std::string& out) : out_(out) {}
  // Containers still open at the end are left with an empty tag, which closes only their
  // paragraphs, then the top-level paragraph is closed.
  ~TFlow() {
    while (open_.size() > 1) Leave("");
    EndParagraph();
  }
  // A `<p>` opens only when the current container has none open, so consecutive inline items share
  // one paragraph.
  void Inline() {
    if (!open_.back()) out_ += "<p>";
    open_.back() = true;
  }
  void EndParagraph() {
    if (open_.back()) out_ += "</p>";
    open_.back() = false;
  }
  void Enter(std::string_view tag) {
    EndParagraph();
    out_ += tag;
    open_.push_back(false);
  }
  // An unmatched close still writes its tag but keeps the top-level entry.
  void Leave(std::string_view tag) {
    EndParagraph();
    if (open_.size() > 1) open_.pop_back();
    out_ += tag;
  }
  // Block markup ends the paragraph but keeps the depth. Lists and tables open this way, and their
  // items and cells use Enter.
  void Block(std::string_view markup) {
    EndParagraph();
    out_ += markup;
  }

 private:
  std::string& out_;
  std::vector<bool> open_{false};
};

}  // namespace

// `length` is how many bytes of the item's text are written for code, bold, italic and plain text;
// `npos` writes all of it. When the comment is not kept as written, a space goes before a see or
// link item, because its blanks were not kept.
void TSiteGenerator::AppendInline(std::string& out, const TTextItem& text_item, std::size_t length,
                                  const TItem& context) {
  const bool own_blanks = context.Description() && context.Description()->AsWritten;
  switch (text_item.Kind) {
    case tiSee:
      if (!own_blanks) out += ' ';
      if (text_item.Resolved != nullptr) {
        AppendTextLink(out, *text_item.Resolved, text_item.Text);
      } else {
        AppendText(out, text_item.Text);
      }
      return;
    case tiLink: {
      if (!own_blanks) out += ' ';
      // A link without a caption shows its address. An address IsSafeAddress rejects is shown as
      // text only, with no anchor.
      const std::string_view caption = text_item.Text.empty() ? text_item.Target : text_item.Text;
      if (!IsSafeAddress(text_item.Target)) {
        AppendText(out, caption);
        return;
      }
      out += "<a href=\"";
      site::AppendAddress(out, text_item.Target);
      out += "\">";
      AppendText(out, caption);
      out += "</a>";
      return;
    }
    case tiCode:
    case tiBold:
    case tiItalic: {
      // The tag name carries its ">", so one string serves both the opening and the closing tag.
      const std::string_view tag = text_item.Kind == tiCode ? "code>" : text_item.Kind == tiBold ? "strong>" : "em>";
      out.append("<").append(tag);
      AppendText(out, std::string_view(text_item.Text).substr(0, length));
      out.append("</").append(tag);
      return;
    }
    default:
      AppendText(out, std::string_view(text_item.Text).substr(0, length));
      return;
  }
}

void TSiteGenerator::AppendTextList(std::string& out, const TTextList* list, const TItem& context) {
  if (list == nullptr) return;
  TFlow flow(out);
  for (const TTextItem& text_item : list->All()) {
    switch (text_item.Kind) {
      case tiText:
      case tiSee:
      case tiLink:
      case tiCode:
      case tiBold:
      case tiItalic:
        // Plain text made only of blanks is written without opening a paragraph, so blanks between
        // blocks make no empty `<p>`.
        if (text_item.Kind == tiText && text_item.Text.find_first_not_of(" \t\r\n") == std::string::npos) {
          AppendText(out, text_item.Text);
          break;
        }
        flow.Inline();
        AppendInline(out, text_item, std::string::npos, context);
        break;
      case tiBreak: flow.Inline(); out += "<br>"; break;
      // U+2003 in UTF-8.
      case tiTab: flow.Inline(); out += "\xE2\x80\x83"; break;  // em space
      case tiPre:
        flow.Block("<pre><code>");
        AppendText(out, text_item.Text);
        out += "</code></pre>";
        break;
      case tiParagraph: flow.EndParagraph(); break;
      case tiListOpen:
        if (text_item.Text.empty()) {
          flow.Block("<ul>");
        } else {
          // An empty `Text` makes a bulleted list, and "1" a plain `<ol>`. Any other value becomes
          // an escaped `start` attribute, for example "3" gives `<ol start="3">`. The close below
          // picks `</ul>` or `</ol>` by the same emptiness of `Text`.
          flow.Block(text_item.Text == "1" ? std::string("<ol>") : "<ol start=\"" + site::Text(text_item.Text) + "\">");
        }
        break;
      case tiListClose: flow.Block(text_item.Text.empty() ? "</ul>" : "</ol>"); break;
      case tiItemOpen: flow.Enter("<li>"); break;
      case tiItemClose: flow.Leave("</li>"); break;
      case tiQuoteOpen: flow.Enter("<blockquote>"); break;
      case tiQuoteClose: flow.Leave("</blockquote>"); break;
      case tiRule: flow.Block("<hr>"); break;
      case tiTableOpen: flow.Block("<table>"); break;
      case tiTableClose: flow.Block("</table>"); break;
      case tiRowOpen: flow.Block("<tr>"); break;
      case tiRowClose: flow.Block("</tr>"); break;
      case tiCellOpen: {
        // "h" in `Text` makes a header cell. Only left, center or right in `Target` become a
        // class, such as "a-center".
        std::string tag = text_item.Text == "h" ? "<th" : "<td";
        if (text_item.Target == "left" || text_item.Target == "center" || text_item.Target == "right")
          tag += " class=\"a-" + text_item.Target + "\"";
        flow.Enter(tag + ">");
        break;
      }
      case tiCellClose: flow.Leave(text_item.Text == "h" ? "</th>" : "</td>"); break;
    }
  }
}

// The span is written first and cut off again when the abstract added nothing, so an item without
// one leaves `out` as it was.
void TSiteGenerator::AppendAbstractSpan(std::string& out, const TItem& item) {
  const std::size_t start = out.size();
  out += "<span class=\"ab\">";
  const std::size_t text = out.size();
  AppendAbstract(out, item);
  if (out.size() == text) {
    out.resize(start);
  } else {
    out += "</span>";
  }
}

// Writes the first sentence of the description. For text, bold or italic, SentenceEnd gives how
// much of the item to write. `npos` means the whole item is written and the sentence goes on into
// the next item; any other value ends the abstract there. See, link and code items are written
// whole. Any other kind, such as a break, paragraph or block, ends the abstract.
void TSiteGenerator::AppendAbstract(std::string& out, const TItem& item) {
  if (!item.Description() || !item.Description()->Description) return;
  const std::vector<TTextItem>& items = item.Description()->Description->All();
  const bool own_blanks = item.Description()->AsWritten;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TTextItem& text_item = items[i];
    switch (text_item.Kind) {
      case tiText:
      case tiBold:
      case tiItalic: {
        const std::size_t end = THTMLDocGenerator::SentenceEnd(items, i, own_blanks);
        AppendInline(out, text_item, end, item);
        if (end != std::string::npos) return;
        break;
      }
      case tiSee:
      case tiLink:
      case tiCode:
        AppendInline(out, text_item, std::string::npos, item);
        break;
      case tiTab:
        out += "\xE2\x80\x83";
        break;
      default:
        return;
    }
  }
}

void TSiteGenerator::WriteComment(const TItem& item) {
  if (!item.Description()) return;
  const TComment& d = *item.Description();
  std::string& out = Out();
  if (d.Description) {
    out += "<div class=\"doc\">";
    AppendTextList(out, d.Description.get(), item);
    out += "</div>\n";
  }
  std::string sections;
  auto term = [&sections](std::string_view phrase) {
    sections += "<dt>";
    AppendText(sections, phrase);
    sections += "</dt>";
  };
  auto entry = [&](const TTextList* list) {
    sections += "<dd>";
    AppendTextList(sections, list, item);
    sections += "</dd>";
  };
  auto entries = [&](TPhrase phrase, const std::optional<TTextLists>& lists) {
    if (!lists) return;
    term(P(phrase));
    for (const auto& list : *lists) entry(list.get());
  };
  auto named = [&](TPhrase phrase, const std::optional<std::vector<std::string>>& names,
                   const std::optional<TTextLists>& texts, const std::vector<TItem*>* targets) {
    if (!names) return;
    term(P(phrase));
    sections += "<dd><dl class=\"params\">";
    for (std::size_t i = 0; i < names->size(); ++i) {
      sections += "<dt><code>";
      // Targets and texts may be fewer than names. A name without a target is plain text, and one
      // without a text gets an empty `<dd>`, because AppendTextList returns at once on null.
      const TItem* target = targets != nullptr && i < targets->size() ? (*targets)[i] : nullptr;
      if (target != nullptr) {
        AppendTextLink(sections, *target, (*names)[i]);
      } else {
        AppendText(sections, (*names)[i]);
      }
      sections += "</code></dt>";
      entry(texts && i < texts->size() ? (*texts)[i].get() : nullptr);
    }
    sections += "</dl></dd>";
  };
  named(phParameters, d.ParamNames, d.ParamTexts, nullptr);
  entries(phReturns, d.Returns);
  named(phRaises, d.RaisesNames, d.RaisesTexts, &d.RaisesTargets);
  for (const auto& [phrase, list] : {std::pair{phNote, d.Note.get()}, std::pair{phRemarks, d.Remarks.get()},
                                     std::pair{phExample, d.Example.get()}}) {
    if (list == nullptr) continue;
    term(P(phrase));
    entry(list);
  }
  entries(phSeeAlso, d.SeeAlso);
  entries(phAuthors, d.Authors);
  for (const auto& [phrase, value] : {std::pair{phVersion, &d.Version}, std::pair{phCopyright, &d.Copyright}}) {
    if (value->empty()) continue;
    term(P(phrase));
    sections += "<dd>";
    AppendText(sections, *value);
    sections += "</dd>";
  }
  if (!sections.empty()) out += "<dl class=\"tags\">" + sections + "</dl>\n";
}
