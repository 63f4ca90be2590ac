/*
 * Renders a parsed comment and its text lists as one-line strings, so a test can compare a whole
 * parse result with a single expected string. Show for a list writes each item as a short token;
 * Show for a comment joins its present sections as "Key=value" parts separated by " | ". The
 * paired name and text lists of raises and params go through ShowNamed, which shows where the two
 * fall out of step.
 */
#include "support/comment_outline.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Walks to the longer of the two lists and shows "?" for the side that runs short; names "A" and
// "B" with one text give "Param 'A'=..." and "Param 'B'=?". One list present without its partner
// is flagged first.
void ShowNamed(std::vector<std::string>& parts, const char* label,
               const std::optional<std::vector<std::string>>& names,
               const std::optional<TTextLists>& texts) {
  if (names.has_value() != texts.has_value()) parts.push_back(std::string(label) + " lists unpaired");
  const std::size_t n = std::max(names ? names->size() : 0, texts ? texts->size() : 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = names && i < names->size() ? "'" + (*names)[i] + "'" : "?";
    const std::string text = texts && i < texts->size() ? Show((*texts)[i].get()) : "?";
    parts.push_back(std::string(label) + " " + name + "=" + text);
  }
  // An empty names list shows as "label=[]", so it differs from an absent one, which adds nothing.
  if (names && n == 0) parts.push_back(std::string(label) + "=[]");
}

}  // namespace

std::string Show(const TTextList* list) {
  if (list == nullptr) return "none";
  // "none" for a null list and "empty" for a list with no items keep the two apart.
  if (list->Count() == 0) return "empty";
  std::string out;
  for (const TTextItem& item : list->All()) {
    if (!out.empty()) out += ' ';
    switch (item.Kind) {
      case tiText: out += "'" + item.Text + "'"; break;
      case tiSee: out += "see(" + item.Target + ",'" + item.Text + "')"; break;
      // A link without a caption shows only its target.
      case tiLink: out += "link(" + item.Target + (item.Text.empty() ? ")" : ",'" + item.Text + "')"); break;
      case tiBreak: out += "br"; break;
      case tiTab: out += "tab"; break;
      case tiCode: out += "code'" + item.Text + "'"; break;
      case tiBold: out += "b'" + item.Text + "'"; break;
      case tiItalic: out += "i'" + item.Text + "'"; break;
      case tiPre: out += "pre'" + item.Text + "'"; break;
      case tiParagraph: out += "para"; break;
      case tiListOpen: out += "list" + item.Text + "{"; break;
      case tiListClose: out += "}list" + item.Text; break;
      case tiItemOpen: out += "item{"; break;
      case tiItemClose: out += "}item"; break;
      case tiQuoteOpen: out += "quote{"; break;
      case tiQuoteClose: out += "}quote"; break;
      case tiRule: out += "rule"; break;
      case tiTableOpen: out += "table{"; break;
      case tiTableClose: out += "}table"; break;
      case tiRowOpen: out += "row{"; break;
      case tiRowClose: out += "}row"; break;
      case tiCellOpen: out += "cell" + item.Text + item.Target + "{"; break;
      case tiCellClose: out += "}cell"; break;
    }
    // Fields an item kind should not use are flagged, so stray text on a break or tab, or a target
    // outside see, link and cell items, shows in the outline.
    if ((item.Kind == tiBreak || item.Kind == tiTab) && !item.Text.empty()) out += "!text";
    if (item.Kind != tiSee && item.Kind != tiLink && item.Kind != tiCellOpen && !item.Target.empty()) out += "!target";
  }
  return out;
}

std::string Show(const TComment* comment) {
  if (comment == nullptr) return "none";
  std::vector<std::string> parts;
  if (comment->Description) parts.push_back("Description=" + Show(comment->Description.get()));
  if (comment->Authors) {
    for (const auto& entry : *comment->Authors) parts.push_back("Author=" + Show(entry.get()));
    // Authors present but empty show as "Authors=[]", unlike absent authors, which add nothing.
    if (comment->Authors->empty()) parts.push_back("Authors=[]");
  }
  if (!comment->Version.empty()) parts.push_back("Version='" + comment->Version + "'");
  if (!comment->Copyright.empty()) parts.push_back("Copyright='" + comment->Copyright + "'");
  ShowNamed(parts, "Raises", comment->RaisesNames, comment->RaisesTexts);
  ShowNamed(parts, "Param", comment->ParamNames, comment->ParamTexts);
  if (comment->Returns) {
    for (const auto& entry : *comment->Returns) parts.push_back("Return=" + Show(entry.get()));
    if (comment->Returns->empty()) parts.push_back("Returns=[]");
  }
  if (comment->Note) parts.push_back("Note=" + Show(comment->Note.get()));
  if (comment->Remarks) parts.push_back("Remarks=" + Show(comment->Remarks.get()));
  if (comment->Example) parts.push_back("Example=" + Show(comment->Example.get()));
  if (comment->SeeAlso) {
    for (const auto& entry : *comment->SeeAlso) parts.push_back("SeeAlso=" + Show(entry.get()));
  }
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : " | ") + part;
  // A comment with nothing to show gives "no content", unlike "none" for a null comment.
  return out.empty() ? "no content" : out;
}

