#include "report/pipeline_report.h"

#include "model/resolver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "comments/Un_CommentParser.h"
#include "comments/xml_doc.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {

constexpr std::pair<std::string_view, TWarningKind> kKindNames[] = {
    {"undocumented", wkUndocumented},
    {"comments", wkComments},
    {"references", wkReferences},
    {"params", wkParams},
};

TSourcePlace PlaceOf(const TItem& item) { return {item.FileIndex, item.Line, item.Column}; }

// True when `a` stands before `b`: by file name, line, column.
bool PlaceBefore(const TTextStore& files, const TSourcePlace& a, const TSourcePlace& b) {
  if (a.FileIndex != b.FileIndex) {
    const int order = files.FileName(a.FileIndex).compare(files.FileName(b.FileIndex));
    if (order != 0) return order < 0;
  }
  if (a.Line != b.Line) return a.Line < b.Line;
  return a.Column < b.Column;
}

// Where the comment of `item` begins; the declaration's place for a comment
// whose place is unknown (one made by hand).
TSourcePlace CommentPlace(const TItem& item) {
  const TSourcePlace place = item.RawDescription().Place();
  return place.Line != 0 ? place : PlaceOf(item);
}

// Every declaration with an entry on the pages, the unit first, in page
// order: constants, variables, types, routines, then each class and its
// fields, methods, properties, constants and nested types. `visit` gets
// each item and the kind word of its list ("constant", "variable", "type";
// empty where the item itself tells).
template <typename Visit>
void ForEachDocumented(const TFile& unit, Visit&& visit) {
  visit(unit, std::string_view());
  auto visit_list = [&visit](const TItemList* list, std::string_view word) {
    if (list == nullptr) return;
    for (const TItem& entry : *list) visit(entry, word);
  };
  visit_list(unit.Constants.get(), "constant");
  visit_list(unit.Variables.get(), "variable");
  visit_list(unit.Types.get(), "type");
  visit_list(unit.FuncsProcs.get(), {});
  unit.ForEachCIO([&](const TCIO& cio) {
    visit(cio, std::string_view());
    visit_list(cio.Fields.get(), {});
    visit_list(cio.Methods.get(), {});
    visit_list(cio.Properties.get(), {});
    visit_list(cio.Constants.get(), "constant");
    if (!cio.Types) return;
    // A nested class-like type is visited as a type of its own.
    for (const TItem& type : *cio.Types) {
      if (type.AsCIO() == nullptr) visit(type, "type");
    }
  });
}

// The source files that hold comments, each read once while the warnings
// of its units are found, with where its lines begin.
class TSourceLines {
 public:
  /// Reads file `file_index` of `files` unless it was the last one read;
  /// false when it cannot be read.
  bool Read(const TTextStore& files, uint16_t file_index) {
    if (file_index == file_) return read_;
    file_ = file_index;
    text_.clear();
    line_starts_.assign(1, 0);
    read_ = platform::ReadWholeFile(std::string(files.FileName(file_index)), text_);
    for (std::size_t lf = text_.find('\n'); lf != std::string::npos; lf = text_.find('\n', lf + 1))
      line_starts_.push_back(lf + 1);
    return read_;
  }

  /// Where `word` stands for the time `earlier` + 1 from `comment` (where a
  /// comment of the file read begins) on; none when it does not.
  std::optional<TSourcePlace> WordPlace(const TSourcePlace& comment, std::string_view word, std::size_t earlier) const {
    if (comment.Line == 0 || comment.Line > line_starts_.size()) return std::nullopt;
    const std::string_view text(text_);
    std::size_t at = text.find(word, line_starts_[comment.Line - 1] + (comment.Column > 0 ? comment.Column - 1 : 0));
    for (std::size_t i = 0; i < earlier && at != std::string_view::npos; ++i) at = text.find(word, at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    const auto line = std::upper_bound(line_starts_.begin(), line_starts_.end(), at) - 1;
    return TSourcePlace{comment.FileIndex, static_cast<uint32_t>(line - line_starts_.begin() + 1),
                        static_cast<uint32_t>(at - *line + 1)};
  }

 private:
  int file_ = -1;
  bool read_ = false;
  std::string text_;
  std::vector<std::size_t> line_starts_;
};

// The "@" words of the item's comment that look like misspelt tags, each at
// its own place (at the comment's, when its file cannot be read again).
void CheckSuspectTags(const TCommentOptions& options, const TTextStore& files, const TItem& item,
                      TSourceLines& sources, TFindings& findings) {
  const std::string_view raw = item.RawDescription();
  if (raw.find('@') == std::string_view::npos) return;
  TCommentNotes notes;
  TCommentParser::ParseComment(raw, options, &notes);
  if (notes.SuspectTags.empty()) return;
  const TSourcePlace comment = CommentPlace(item);
  const bool read = sources.Read(files, comment.FileIndex);
  for (const TSuspectTag& suspect : notes.SuspectTags) {
    std::string text = "documentation comment of " + MessageQualifiedName(item) + ": \"" +
                       platform::MessageName(suspect.Word) + "\" ";
    const TCommentTag tag = CommentTagIndex(platform::Trim(std::string_view(suspect.Word).substr(1)));
    if (tag == tgSee || tag == tgLink) {
      text += tag == tgSee ? "is not written @see(Name, caption)" : "is not written @link(address)";
    } else {
      text += "looks like a misspelt tag";
    }
    text += "; it is shown as text";
    const std::optional<TSourcePlace> place = read ? sources.WordPlace(comment, suspect.Word, suspect.Earlier) : std::nullopt;
    findings.WithText.push_back(TFinding{&item, place.value_or(comment), std::move(text)});
  }
}

bool IsUnit(const TItem& item) { return item.OwnerUnit() == nullptr && item.OwnerCIO() == nullptr && item.AsUnit() != nullptr; }

}  // namespace

std::optional<uint8_t> ParseWarningKinds(std::string_view list) {
  uint8_t kinds = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    bool known = false;
    for (const auto& [kind_name, kind] : kKindNames) {
      if (name == kind_name) {
        kinds |= kind;
        known = true;
      }
    }
    if (!known) return std::nullopt;
    if (comma == list.size()) break;
    start = comma + 1;
  }
  return kinds;
}

std::optional<double> ParsePercent(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (!(value >= 0 && value <= 100)) return std::nullopt;
  return value;
}

TOptionResult ApplyPipelineOption(TPipelineSettings& settings, std::string_view name,
                                  std::optional<std::string_view> value) {
  if (name == "warnings") {
    if (!value) {
      settings.WarningKinds = kAllWarningKinds;
      return TOptionResult::kApplied;
    }
    const std::optional<uint8_t> kinds = ParseWarningKinds(*value);
    if (!kinds) return TOptionResult::kInvalidValue;
    settings.WarningKinds = *kinds;
    return TOptionResult::kApplied;
  }
  if (name == "coverage" || name == "werror") {
    if (value) return TOptionResult::kInvalidValue;
    (name == "coverage" ? settings.Coverage : settings.Werror) = true;
    return TOptionResult::kApplied;
  }
  if (name == "fail-under") {
    if (!value || value->empty()) return TOptionResult::kNeedsValue;
    const std::optional<double> percent = ParsePercent(*value);
    if (!percent) return TOptionResult::kInvalidValue;
    settings.FailUnder = percent;
    settings.FailUnderText = std::string(*value);
    return TOptionResult::kApplied;
  }
  if (name == "json") {
    if (!value || value->empty()) return TOptionResult::kNeedsValue;
    settings.JsonFile = std::string(*value);
    return TOptionResult::kApplied;
  }
  return TOptionResult::kUnknown;
}

namespace {

template <typename Part>
std::string JoinedName(const TItem& item, Part part) {
  std::string name;
  if (item.OwnerUnit() != nullptr) name.append(part(item.OwnerUnit()->Name)).push_back('.');
  // The types around the item, outermost first (one for a class's member).
  std::vector<const TCIO*> owners;
  for (const TCIO* owner = item.OwnerCIO(); owner != nullptr; owner = owner->OwnerCIO()) owners.push_back(owner);
  for (auto owner = owners.rbegin(); owner != owners.rend(); ++owner) name.append(part((*owner)->Name)).push_back('.');
  name.append(part(item.Name));
  return name;
}

}  // namespace

std::string QualifiedName(const TItem& item) {
  return JoinedName(item, [](std::string_view part) { return part; });
}

std::string MessageQualifiedName(const TItem& item) { return JoinedName(item, platform::MessageName); }

std::string_view KindWord(const TItem& item, std::string_view list_word) {
  if (const auto* cio = item.AsCIO()) {
    switch (cio->CIOType) {
      case ctClass: return "class";
      case ctDispInterface: return "dispinterface";
      case ctInterface: return "interface";
      case ctObject: return "object";
      case ctRecord: return "record";
    }
  }
  if (IsUnit(item)) return "unit";
  if (item.OwnerCIO() != nullptr) {
    if (item.AsMethod()) return "method";
    if (dynamic_cast<const TProperty*>(&item)) return "property";
    // A class's constants and nested types come with their list's word.
    return list_word.empty() ? std::string_view("field") : list_word;
  }
  if (const auto* routine = item.AsMethod()) {
    return routine->RoutineKind == rkFunction || routine->RoutineKind == rkOperator ? "function" : "procedure";
  }
  return list_word.empty() ? std::string_view("type") : list_word;
}

std::string ReferenceProblem(const TItem* resolved, std::string_view written, bool cref) {
  if (platform::Trim(written).empty()) return cref ? "empty cref" : "empty reference";
  if (resolved != nullptr) return {};
  const std::string target = cref ? CrefTarget(std::string(written)) : std::string(written);
  const std::string quoted = "\"" + platform::MessageName(written) + "\"";
  if (!TResolver::IsValidReference(target)) return "reference " + quoted + " is invalid";
  return "reference " + quoted + " names nothing documented";
}

void TPipelineReport::Check(const TItem& item, uint8_t kinds, TFindings& findings) const {
  auto add = [&item, &findings](std::string text) {
    findings.WithText.push_back(TFinding{&item, PlaceOf(item), std::move(text)});
  };
  // A reference is reported once, where the comment that holds it begins.
  auto add_reference = [&item, &findings](const std::string& problem) {
    if (!problem.empty())
      findings.WithText.push_back(TFinding{&item, CommentPlace(item), MessageQualifiedName(item) + ": " + problem});
  };
  const TComment* comment = item.Description();
  if (comment == nullptr) {
    TCommentNotes notes;
    const bool ignored = !item.RawDescription().empty() &&
                         TCommentParser::ParseComment(item.RawDescription(), comments_, &notes) == nullptr;
    if ((kinds & wkComments) && ignored)
      add("documentation comment of " + MessageQualifiedName(item) + " ignored: " + platform::MessageName(notes.Reason));
    return;
  }
  if (kinds & wkReferences) {
    const std::string_view raw = item.RawDescription();
    const bool xml = IsDocBlock(raw) && HoldsXmlDocTag(raw.substr(1));
    TComment::ForEachTextList(*comment, [&](const TTextList& list) {
      for (const TTextItem& piece : list.All()) {
        if (piece.Kind == tiSee) add_reference(ReferenceProblem(piece.Resolved, piece.Target, xml));
      }
    });
    // An <exception cref> of XML documentation names a declaration too; the
    // names of @raises are words.
    if (comment->RaisesNames && xml) {
      for (std::size_t i = 0; i < comment->RaisesNames->size(); ++i) {
        const TItem* resolved = i < comment->RaisesTargets.size() ? comment->RaisesTargets[i] : nullptr;
        add_reference(ReferenceProblem(resolved, (*comment->RaisesNames)[i], true));
      }
    }
  }
  if (const auto* routine = item.AsMethod(); (kinds & wkParams) && routine != nullptr) {
    std::vector<std::string_view> parameters;
    for (const TParameter& parameter : routine->Params()) parameters.push_back(parameter.Name);
    auto holds = [](const auto& list, std::string_view name) {
      return std::any_of(list.begin(), list.end(), [name](std::string_view entry) { return platform::SameName(entry, name); });
    };
    bool any_described = false;
    if (comment->ParamNames) {
      for (const std::string& name : *comment->ParamNames) {
        if (holds(parameters, name)) {
          any_described = true;
        } else {
          add(MessageQualifiedName(item) + (comment->Xml ? ": <param> \"" : ": @param \"") + platform::MessageName(name) +
              "\" names no parameter");
        }
      }
    }
    if (any_described) {
      for (std::string_view parameter : parameters) {
        if (!holds(*comment->ParamNames, parameter))
          add(MessageQualifiedName(item) + ": parameter \"" + platform::MessageName(parameter) + "\" is not described");
      }
    }
  }
}

TFindings TPipelineReport::Findings(uint8_t kinds) const {
  TFindings findings;
  findings.Files = units_.Texts();
  const TTextStore& files = *findings.Files;
  if (kinds & wkUndocumented) findings.Undocumented = &units_;
  TSourceLines sources;
  for (const TFile& unit : units_) {
    ForEachDocumented(unit, [&](const TItem& item, std::string_view) {
      Check(item, kinds, findings);
      if ((kinds & wkComments) && item.Description()) {
        CheckSuspectTags(comments_, files, item, sources, findings);
      }
    });
  }
  std::stable_sort(findings.WithText.begin(), findings.WithText.end(),
                   [&files](const TFinding& a, const TFinding& b) { return PlaceBefore(files, a.Place, b.Place); });
  return findings;
}

std::vector<TCoverage> TPipelineReport::Coverage() const {
  std::vector<TCoverage> result;
  TCoverage total{"total"};
  for (const TFile& unit : units_) {
    TCoverage coverage{platform::MessageName(unit.Name)};
    ForEachDocumented(unit, [&coverage](const TItem& item, std::string_view) {
      ++coverage.Total;
      if (item.Description()) ++coverage.Documented;
    });
    total.Documented += coverage.Documented;
    total.Total += coverage.Total;
    result.push_back(std::move(coverage));
  }
  result.push_back(std::move(total));
  return result;
}

std::string TPipelineReport::FormatPercent(double percent) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
  return std::string(buffer, result.ptr);
}

namespace {

// Calls visit(item, list word) for every declaration of `units` without
// documentation, in the order of their places (file name, line, column)
// and at one place (an include file read by several units) in the order of
// their numbers, which is the order they are found in. File by file: for
// the files of one name, the declarations of the units read from them.
template <typename Visit>
void ForEachUndocumented(const TFileList& units, const TTextStore& files, Visit&& visit) {
  std::vector<const TFile*> unit_list;
  // For each file, the units (their places in unit_list) with undocumented
  // declarations from it, each once.
  std::vector<std::vector<uint32_t>> units_of_file;
  for (const TFile& unit : units) {
    const auto place = static_cast<uint32_t>(unit_list.size());
    unit_list.push_back(&unit);
    ForEachDocumented(unit, [&](const TItem& item, std::string_view) {
      if (item.Description() != nullptr) return;
      if (item.FileIndex >= units_of_file.size()) units_of_file.resize(item.FileIndex + std::size_t{1});
      std::vector<uint32_t>& of_file = units_of_file[item.FileIndex];
      if (of_file.empty() || of_file.back() != place) of_file.push_back(place);
    });
  }
  std::vector<uint16_t> file_order;
  for (std::size_t index = 0; index < units_of_file.size(); ++index) {
    if (!units_of_file[index].empty()) file_order.push_back(static_cast<uint16_t>(index));
  }
  std::sort(file_order.begin(), file_order.end(),
            [&files](uint16_t a, uint16_t b) { return files.FileName(a) < files.FileName(b); });
  struct TEntry {
    const TItem* Item;
    std::string_view ListWord;
  };
  std::vector<TEntry> entries;
  std::vector<uint16_t> group;
  std::vector<uint32_t> group_units;
  for (std::size_t first = 0; first < file_order.size();) {
    // The files of one name: places in them compare by line and column.
    std::size_t last = first + 1;
    while (last < file_order.size() && files.FileName(file_order[last]) == files.FileName(file_order[first])) ++last;
    group.assign(file_order.begin() + static_cast<std::ptrdiff_t>(first),
                 file_order.begin() + static_cast<std::ptrdiff_t>(last));
    group_units.clear();
    for (const uint16_t index : group) {
      group_units.insert(group_units.end(), units_of_file[index].begin(), units_of_file[index].end());
    }
    std::sort(group_units.begin(), group_units.end());
    group_units.erase(std::unique(group_units.begin(), group_units.end()), group_units.end());
    entries.clear();
    for (const uint32_t unit : group_units) {
      ForEachDocumented(*unit_list[unit], [&](const TItem& item, std::string_view list_word) {
        if (item.Description() == nullptr && std::find(group.begin(), group.end(), item.FileIndex) != group.end())
          entries.push_back({&item, list_word});
      });
    }
    std::sort(entries.begin(), entries.end(), [&files](const TEntry& a, const TEntry& b) {
      const TSourcePlace place_a = PlaceOf(*a.Item);
      const TSourcePlace place_b = PlaceOf(*b.Item);
      if (PlaceBefore(files, place_a, place_b)) return true;
      if (PlaceBefore(files, place_b, place_a)) return false;
      return a.Item->Number < b.Item->Number;
    });
    for (const TEntry& entry : entries) visit(*entry.Item, entry.ListWord);
    first = last;
  }
}

}  // namespace

void TFindings::ForEachLine(const std::function<void(const SourcePosition&, std::string_view)>& print) const {
  const TTextStore& files = *Files;
  SourcePosition at;
  auto position = [&files, &at](const TSourcePlace& place) -> const SourcePosition& {
    at.File.assign(files.FileName(place.FileIndex));
    at.Line = place.Line;
    at.Column = place.Column;
    return at;
  };
  std::string text;
  auto with_text = WithText.begin();
  // The findings with a text up to `place`, or all that are left.
  auto print_with_text = [&](const TSourcePlace* place) {
    for (; with_text != WithText.end() && (place == nullptr || !PlaceBefore(files, *place, with_text->Place));
         ++with_text)
      print(position(with_text->Place), with_text->Text);
  };
  if (Undocumented != nullptr) {
    ForEachUndocumented(*Undocumented, files, [&](const TItem& item, std::string_view list_word) {
      const TSourcePlace place = PlaceOf(item);
      print_with_text(&place);
      text.assign(KindWord(item, list_word));
      text.append(" ").append(MessageQualifiedName(item)).append(" is not documented");
      print(position(place), text);
    });
  }
  print_with_text(nullptr);
}

std::string TPipelineReport::FormatCoverage(const TCoverage& coverage) {
  return "Coverage: " + coverage.Unit + " " + std::to_string(coverage.Documented) + "/" +
         std::to_string(coverage.Total) + " (" + FormatPercent(coverage.Percent()) + "%)";
}

TReportOutcome PrintPipelineReport(const TPipelineSettings& settings, const TFileList& units,
                                   const TCommentOptions& comments, Diagnostics& messages,
                                   platform::OutputBudget& budget) {
  TReportOutcome outcome;
  const TPipelineReport report(units, comments);
  // What is printed counts toward the run's output bound, as the files do:
  // a model can hold a declaration for every few bytes of source. Past the
  // bound one line tells how many lines were left out.
  std::size_t left_out = 0;
  auto fits = [&budget, &left_out](std::size_t length) {
    if (left_out == 0 && budget.Take(length + 1, "standard output")) return true;
    ++left_out;
    return false;
  };
  auto print = [&](const SourcePosition& at, std::string_view text) {
    if (fits(Diagnostics::EditorLine(at, Severity::kSourceWarning, text).size())) messages.SourceWarning(at, text);
  };
  if (settings.WarningKinds != 0) {
    const TFindings findings = report.Findings(settings.WarningKinds);
    findings.ForEachLine(print);
  }
  if (settings.Coverage || settings.FailUnder) {
    const std::vector<TCoverage> coverage = report.Coverage();
    if (settings.Coverage) {
      for (const TCoverage& line : coverage) {
        const std::string text = TPipelineReport::FormatCoverage(line);
        if (fits(text.size())) messages.Note(text);
      }
    }
    outcome.TotalPercent = coverage.back().Percent();
  }
  if (left_out > 0) {
    messages.Warning("Warning: " + std::to_string(left_out) + " more lines left out: the output passed its bound of " +
                     std::to_string(budget.Limit()) + " bytes.");
  }
  return outcome;
}

void FinishPipelineReport(const TPipelineSettings& settings, const TReportOutcome& outcome, Diagnostics& messages) {
  // Compared exactly: 1999 of 2000 shows as 100.0% yet is below 100.
  if (settings.FailUnder && outcome.TotalPercent < *settings.FailUnder) {
    messages.Error("Error: Documentation coverage " + TPipelineReport::FormatPercent(outcome.TotalPercent) +
                   "% is below " + settings.FailUnderText + "%.");
  }
}
