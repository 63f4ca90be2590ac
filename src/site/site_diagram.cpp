// The ancestors and direct descendants of a class as an SVG drawing made
// by the program: one box a row, ancestors above the class, descendants
// below it and indented, each box a link to its page.
#include "html/class_tree.h"
#include "platform/text.h"
#include "site/site_generator.h"
#include "site/site_text.h"

namespace {

// Ancestors and descendants drawn at most; the rest is said in one row.
constexpr std::size_t kMaxDrawnAncestors = 10;
constexpr std::size_t kMaxDrawnDescendants = 20;
// Characters of a name a box shows at most.
constexpr std::size_t kMaxBoxCharacters = 48;
constexpr int kRowHeight = 30;
constexpr int kBoxHeight = 22;
constexpr int kIndent = 24;
// The width of a character of the drawing's monospace font at its size,
// in tenths of a pixel.
constexpr int kCharacterTenths = 74;

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The width of the box around `name`: its characters and some room.
int BoxWidth(std::string_view name) {
  return (12 * 10 + static_cast<int>(CharacterCount(name)) * kCharacterTenths) / 10;
}

struct TRow {
  std::string Name;       // as written, not yet escaped
  const TItem* Link;      // none: not linked
  int Indent;
  bool Own;               // the class of the page
};

}  // namespace

void TSiteGenerator::WriteDiagram(const TCIO& cio, const std::vector<const TCIO*>& ancestors,
                                  std::string_view farthest) {
  std::vector<TRow> rows;
  const std::size_t drawn = std::min(ancestors.size(), kMaxDrawnAncestors);
  if (ancestors.size() > drawn) {
    rows.push_back({"\xE2\x80\xA6", nullptr, 0, false});
  } else if (!farthest.empty()) {
    rows.push_back({std::string(farthest), nullptr, 0, false});
  }
  for (std::size_t i = drawn; i-- > 0;) rows.push_back({ancestors[i]->Name.str(), ancestors[i], 0, false});
  if (rows.empty()) return;
  rows.push_back({cio.Name.str(), nullptr, 0, true});
  const TClassTree::TNode* node = class_tree_->NodeOf(&cio);
  if (node != nullptr) {
    for (std::size_t i = 0; i < node->Children.size() && i < kMaxDrawnDescendants; ++i)
      rows.push_back({node->Children[i]->Type->Name.str(), node->Children[i]->Type, kIndent, false});
    if (node->Children.size() > kMaxDrawnDescendants)
      rows.push_back({"+" + std::to_string(node->Children.size() - kMaxDrawnDescendants), nullptr, kIndent, false});
  }
  int width = 0;
  for (TRow& row : rows) {
    if (CharacterCount(row.Name) > kMaxBoxCharacters) {
      row.Name.resize(platform::Utf8PrefixLength(row.Name, kMaxBoxCharacters));
      row.Name += "\xE2\x80\xA6";
    }
    width = std::max(width, row.Indent + 2 + BoxWidth(row.Name));
  }
  const int height = static_cast<int>(rows.size()) * kRowHeight;
  std::string& out = Out();
  // ` name="value"`
  const auto attribute = [&out](std::string_view name, int value) {
    out.append(name).append("=\"");
    platform::AppendDecimal(out, value);
    out += '"';
  };
  out += "<figure class=\"dia\"><svg xmlns=\"http://www.w3.org/2000/svg\"";
  attribute(" width", width);
  attribute(" height", height);
  out += " viewBox=\"0 0 ";
  platform::AppendDecimal(out, width);
  out += ' ';
  platform::AppendDecimal(out, height);
  out += "\" role=\"group\" aria-label=\"";
  site::AppendText(out, S(spHierarchyDiagram));
  out += "\">";
  // The lines first, under the boxes: down the ancestors to the class, and
  // from the class to each descendant.
  std::size_t own = 0;
  while (!rows[own].Own) ++own;
  const int below_own = static_cast<int>(own) * kRowHeight + kBoxHeight;
  out += "<path class=\"ln\" d=\"M12 ";
  platform::AppendDecimal(out, kBoxHeight);
  out += 'V';
  platform::AppendDecimal(out, static_cast<int>(own) * kRowHeight);
  for (std::size_t i = own + 1; i < rows.size(); ++i) {
    out += "M12 ";
    platform::AppendDecimal(out, below_own);
    out += 'V';
    platform::AppendDecimal(out, static_cast<int>(i) * kRowHeight + kBoxHeight / 2);
    out += 'H';
    platform::AppendDecimal(out, kIndent + 1);
  }
  out += "\"/>";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TRow& row = rows[i];
    const int y = static_cast<int>(i) * kRowHeight;
    if (row.Link != nullptr) {
      out += "<a href=\"";
      out += root_;
      site::AppendHref(out, row.Link->LinkTarget());
      out += "\">";
    } else {
      out += row.Own ? "<g class=\"me\">" : "<g>";
    }
    out += "<rect";
    attribute(" x", row.Indent + 1);
    attribute(" y", y);
    attribute(" width", BoxWidth(row.Name));
    attribute(" height", kBoxHeight);
    out += " rx=\"3\"/><text";
    attribute(" x", row.Indent + 7);
    attribute(" y", y + 15);
    out += '>';
    site::AppendText(out, row.Name);
    out += row.Link != nullptr ? "</text></a>" : "</text></g>";
  }
  out += "</svg></figure>\n";
}
