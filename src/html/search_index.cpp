/*
 * Builds the search index script. An IndexBuilder collects one entry per linked declaration of
 * each unit: the unit itself, its constants, types, variables and routines, then every class-like
 * type with its members. Each entry records its kind and an owner index into a list of owner
 * names. Write sorts the entries by name and emits one script call whose object holds the kind
 * words, the owners, the entries as a single JavaScript string of lines
 * "kind|owner|page|anchor|name", and the page names the entries number. AppendJsText escapes every
 * text it writes into that script.
 */
#include "html/search_index.h"

#include <algorithm>
#include <array>
#include <functional>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "model/Un_DelphiClasses.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {

// The order is the number written for each entry and the index into the kind word arrays, so it
// must match both arrays; kKindCount sizes them.
enum Kind : uint8_t {
  kUnit, kClass, kInterface, kObject, kDispInterface, kMethod, kField, kProperty,
  kFunction, kProcedure, kType, kConstant, kVariable,
  // Only the documented records and helpers (--records) are of these: an
  // index without them lists the kinds before them alone.
  kRecord, kClassHelper, kRecordHelper, kTypeHelper, kKindCount
};

// The kind words of the results, written as JavaScript strings.
constexpr std::array<std::string_view, kKindCount> kEnglishKinds = {
    "unit", "class", "interface", "object", "dispinterface", "method", "field", "property",
    "function", "procedure", "type", "constant", "variable", "record", "class helper", "record helper",
    "type helper"};
constexpr std::array<std::string_view, kKindCount> kCzechKinds = {
    "jednotka", "t\\u0159\\u00edda", "rozhran\\u00ed", "objekt", "dispinterface", "metoda",
    "polo\\u017eka", "vlastnost", "funkce", "procedura", "typ", "konstanta", "prom\\u011bnn\\u00e1",
    "z\\u00e1znam", "pomocn\\u00edk t\\u0159\\u00eddy", "pomocn\\u00edk z\\u00e1znamu", "pomocn\\u00edk typu"};

// With `records`, a helper's kind overrides its CIOType; without it, a helper is reported by its
// CIOType. The final return covers values outside the switch.
Kind CIOKind(const TCIO& cio, bool records) {
  if (records) {
    switch (cio.HelperKind) {
      case hkClass: return kClassHelper;
      case hkRecord: return kRecordHelper;
      case hkType: return kTypeHelper;
      case hkNone: break;
    }
  }
  switch (cio.CIOType) {
    case ctClass: return kClass;
    case ctDispInterface: return kDispInterface;
    case ctInterface: return kInterface;
    case ctObject: return kObject;
    case ctRecord: return kRecord;
  }
  return kClass;
}

/// A routine is a function when it gives a result: a function, or an
/// operator.
Kind RoutineKind(const TMethod& routine) {
  // An operator is counted with the functions because it gives a result.
  return routine.RoutineKind == rkFunction || routine.RoutineKind == rkOperator ? kFunction : kProcedure;
}

// Looks up a std::string key by a view of it, without a copy.
struct TextHash {
  using is_transparent = void;
  // With `is_transparent` and std::equal_to<>, page_numbers.find takes a string_view, so looking
  // up a page costs no string copy.
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

struct Entry {
  // The first eight bytes of the name in name order (a..z folded to upper
  // case, big-endian, zero-padded): most comparisons end here, without a
  // look at the name's characters elsewhere in memory.
  uint64_t key;
  const TItem* item;
  int32_t owner;     // index into the owners, -1 for none
  uint32_t sequence;  // order of adding: the last tie-break
};

// Each of the first eight bytes fills one byte of the key, most significant first, and a shorter
// name is padded with zeros. For example, "Ab" gives 0x4142000000000000, which sorts before "ABC"
// at 0x4142430000000000.
uint64_t SortKey(std::string_view name) {
  uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key <<= 8;
    if (i < name.size()) key |= static_cast<unsigned char>(platform::UpperAscii(name[i]));
  }
  return key;
}

// The ties fall through in order: key, CompareNames, exact bytes, then sequence. Sequences are
// unique, so no two entries compare equal and the sorted order is the same on every run.
bool InNameOrder(const Entry& a, const Entry& b) {
  if (a.key != b.key) return a.key < b.key;
  const std::string_view name_a = a.item->Name, name_b = b.item->Name;
  const int by_name = platform::CompareNames(name_a, name_b);
  if (by_name != 0) return by_name < 0;
  if (name_a != name_b) return name_a < name_b;
  return a.sequence < b.sequence;
}

class IndexBuilder {
 public:
  explicit IndexBuilder(bool records) : records_(records) {}

  void AddUnit(const TFile& unit) {
    // A unit has no owner (-1); its own name then becomes the owner of everything declared at unit
    // level.
    Add(unit, kUnit, -1);
    const int unit_owner = Owner(unit.Name.str());
    AddAll(unit.Constants.get(), kConstant, unit_owner);
    AddAll(unit.Types.get(), kType, unit_owner);
    AddAll(unit.Variables.get(), kVariable, unit_owner);
    if (unit.FuncsProcs) {
      for (const TMethod& routine : *unit.FuncsProcs) Add(routine, RoutineKind(routine), unit_owner);
    }
    // Outer types come first: a nested type's owner is the type around it.
    std::unordered_map<const TCIO*, int> class_owners;
    unit.ForEachCIO([&](const TCIO& cio) {
      // at() throws std::out_of_range if a nested type arrives before the type around it.
      Add(cio, CIOKind(cio, records_), cio.IsNested() ? class_owners.at(cio.OwnerCIO()) : unit_owner);
      // Each class-like type gets a fresh owner, named unit.Outer.Inner, even when another type
      // has the same name.
      const int class_owner = Owner(unit.Name + "." + QualifiedTypeName(cio));
      class_owners.emplace(&cio, class_owner);
      AddAll(cio.Fields.get(), kField, class_owner);
      AddAll(cio.Methods.get(), kMethod, class_owner);
      AddAll(cio.Properties.get(), kProperty, class_owner);
      AddAll(cio.Constants.get(), kConstant, class_owner);
      if (!cio.Types) return;
      for (const TItem& type : *cio.Types) {
        // Class-like types among the members are left out here; they receive their entry, with
        // this type as owner, through ForEachCIO.
        if (type.AsCIO() == nullptr) Add(type, kType, class_owner);
      }
    });
  }

  /// Writes the index into `file`, piece by piece.
  void Write(TLanguage language, platform::OutputFile& file) {
    // Sorting moves only the entries; kinds_ stays in adding order and is read through each
    // entry's sequence.
    std::sort(entries_.begin(), entries_.end(), InNameOrder);
    std::string& out = file.Buffer();
    out += "CorvaneSearchIndex({\"kinds\": [";
    const auto& kinds = language == lnCzech ? kCzechKinds : kEnglishKinds;
    // The kinds from kRecord on are listed only when some entry uses one. The numbers of the
    // earlier kinds do not change either way, so a reader of the index reads both forms alike.
    const bool extended = std::any_of(kinds_.begin(), kinds_.end(), [](Kind kind) { return kind >= kRecord; });
    for (std::size_t i = 0; i < (extended ? kinds.size() : std::size_t{kRecord}); ++i) {
      if (i > 0) out += ", ";
      out.append("\"").append(kinds[i]).append("\"");
    }
    out += "],\n\"owners\": [";
    AppendList(out, owners_);
    out += "],\n\"entries\": \"";
    // Pages are numbered in the order the entries first name them.
    std::vector<std::string> pages;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> page_numbers;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      const Entry& entry = entries_[e];
      const LinkTargetText target = entry.item->LinkTarget();
      const std::string_view text = target;
      const std::size_t hash = text.find('#');
      const std::string_view page = text.substr(0, hash);
      auto slot = page_numbers.find(page);
      if (slot == page_numbers.end()) {
        slot = page_numbers.emplace(std::string(page), static_cast<int>(pages.size())).first;
        pages.push_back(slot->first);
      }
      // These are the two characters backslash and n, a line break only once JavaScript reads the
      // string. AppendJsText turns control characters into blanks, so a name never adds a line of
      // its own.
      if (e > 0) out += "\\n";
      platform::AppendDecimal(out, kinds_[entry.sequence]);
      out += '|';
      // A unit leaves the owner field empty.
      if (entry.owner >= 0) platform::AppendDecimal(out, entry.owner);
      out += '|';
      platform::AppendDecimal(out, slot->second);
      out += '|';
      // A target without '#' leaves the anchor empty.
      if (hash != std::string_view::npos) AppendJsText(out, text.substr(hash + 1));
      out += '|';
      AppendJsText(out, entry.item->Name);
      // Hands the buffer to the file after every entry, so the buffer never holds more than about
      // one entry.
      file.Flush();
    }
    out += "\",\n\"pages\": [";
    AppendList(out, pages);
    out += "]});\n";
  }

 private:
  void Add(const TItem& item, Kind kind, int owner) {
    // Items without a link target have no page to open, so they get no entry.
    if (item.LinkTarget().empty()) return;
    // The sequence equals the entry's index in kinds_, which the push_back below keeps in step.
    entries_.push_back({SortKey(item.Name), &item, owner, static_cast<uint32_t>(entries_.size())});
    kinds_.push_back(kind);
  }
  void AddAll(const TItemList* list, Kind kind, int owner) {
    if (!list) return;
    for (const TItem& item : *list) Add(item, kind, owner);
  }
  int Owner(std::string name) {
    owners_.push_back(std::move(name));
    return static_cast<int>(owners_.size()) - 1;
  }
  // Writes the texts as comma-separated, quoted JavaScript strings.
  static void AppendList(std::string& out, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      out += i > 0 ? ",\"" : "\"";
      AppendJsText(out, texts[i]);
      out += '"';
    }
  }

  const bool records_;
  std::vector<Entry> entries_;
  std::vector<Kind> kinds_;  // by sequence
  std::vector<std::string> owners_;
};

}  // namespace

namespace {

// The ASCII characters a JavaScript string of the index carries as they are.
constexpr std::array<bool, 256> kJsPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
  // These characters could end the string, begin markup or split an entry's fields, so they are
  // escaped.
  for (unsigned char c : {'"', '\\', '<', '>', '&', '\'', '|'}) plain[c] = false;
  return plain;
}();

}  // namespace

void AppendJsText(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto escape = [&out](uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
  };
  for (std::size_t i = 0; i < text.size();) {
    // A run of the characters that stand for themselves, appended at once.
    std::size_t plain = i;
    while (plain < text.size() && kJsPlain[static_cast<unsigned char>(text[plain])]) ++plain;
    if (plain > i) {
      out.append(text.data() + i, plain - i);
      i = plain;
      if (i == text.size()) break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    // Control characters become blanks, one blank per byte.
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
      ++i;
    } else if (c < 0x80) {
      if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == '\'' || c == '|') {
        escape(c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
    } else {
      const std::size_t length = platform::Utf8SequenceLength(text, i);
      uint32_t code = c;
      if (length > 0) {
        code = c & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
      i += length > 0 ? length : 1;
      if (code >= 0x10000) {
        code -= 0x10000;
        escape(0xD800 + (code >> 10));
        escape(0xDC00 + (code & 0x3FF));
      } else {
        escape(code);
      }
    }
  }
}

void WriteSearchIndex(const TFileList& units, TLanguage language, platform::OutputFile& file, bool records) {
  IndexBuilder builder(records);
  // Every unit is added before Write sorts, so that the name order runs across all units.
  for (const TFile& unit : units) builder.AddUnit(unit);
  builder.Write(language, file);
}

void WriteSearchIndexFile(const TFileList& units, TLanguage language, const std::string& directory,
                          platform::OutputBudget& budget, Diagnostics& messages, bool records) {
  const std::string name = "search-index.js";
  platform::OutputFile file;
  file.SetBudget(&budget);
  bool written = file.Open(directory + name);
  if (written) {
    WriteSearchIndex(units, language, file, records);
    written = file.Close();
  }
  // A file that fails to open and one that fails to close are both reported by the same error.
  if (!written) messages.Error("Error: Could not create file \"" + name + "\".");
}
