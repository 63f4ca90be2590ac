#include "json/model_json.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The writer's scan for characters to escape uses SSE2, which every x86-64
// processor has.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>

#include "comments/Un_CommentParser.h"
#include "diagnostics/diagnostics.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "program/program_texts.h"
#include "report/pipeline_report.h"

namespace {

// Length of the UTF-8 sequence at `text[i]`, 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  std::size_t length;
  uint32_t min_value;
  uint32_t value;
  if (byte < 0x80) return 1;
  if ((byte & 0xE0) == 0xC0) {
    length = 2, min_value = 0x80, value = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    length = 3, min_value = 0x800, value = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    length = 4, min_value = 0x10000, value = byte & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < min_value || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// Thrown when the file passed the run's output bound: the rest would not
// be written.
struct TBoundPassed {};

class ModelWriter {
 public:
  // The document goes to `out`, in pieces; with `file`, `out` is its
  // buffer and is written out as it fills.
  ModelWriter(std::string& out, platform::OutputFile* file) : writer_(buffer_), out_(out), file_(file) {}

  void Document(const TFileList& units) {
    files_ = units.Texts().get();
    writer_.StartObject();
    Key("format");
    String("corvane-model");
    Key("version");
    writer_.Int(3);
    Key("generator");
    String(ProgramName);
    Key("units");
    writer_.StartArray();
    for (const TFile& unit : units) {
      Unit(unit);
      Flush();
    }
    writer_.EndArray();
    writer_.EndObject();
    Flush();
  }

 private:
  // Moves what the writer made so far to the output. The writer works on
  // its own buffer: RapidJSON writes to a StringBuffer a run of characters
  // at a time, to any other stream one character per call.
  void Flush() {
    out_.append(buffer_.GetString(), buffer_.GetSize());
    buffer_.Clear();
    if (file_ == nullptr) return;
    file_->Flush();
    // The rest would not be written: the run ends here.
    if (file_->LimitReached()) throw TBoundPassed{};
  }
  void Key(std::string_view key) { writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
  void String(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      // Runs of ASCII, eight bytes at a time, need no closer look.
      for (uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
      }
      if (i == text.size()) break;
      const std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) break;
      i += length;
    }
    if (i == text.size()) {
      writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    } else {
      const std::string valid = ValidUtf8(text);
      writer_.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    }
  }
  void StringOrNull(std::string_view text) {
    if (text.empty()) {
      writer_.Null();
    } else {
      String(text);
    }
  }

  // Page and anchor of a link target "Page.html#12".
  void Target(std::string_view target) {
    const std::size_t hash = target.find('#');
    Key("page");
    String(target.substr(0, hash));
    Key("anchor");
    if (hash == std::string_view::npos) {
      writer_.Null();
    } else {
      String(target.substr(hash + 1));
    }
  }

  void Common(const TItem& item, std::string_view kind) {
    Key("kind");
    String(kind);
    Key("name");
    String(item.Name);
    Key("qualifiedName");
    String(QualifiedName(item));
    // A generic type's parameters as written ("<K, V>"): TList<T> and
    // TList<K, V> are two types of one name.
    Key("typeParameters");
    StringOrNull(item.TypeParams());
    Key("declaration");
    std::string buffer;
    const std::string_view declaration = item.Declaration(buffer);
    String(declaration);
    // The declaration as the source writes it, kept with --verbatim.
    std::string verbatim_buffer;
    if (const std::string_view verbatim = item.Verbatim(verbatim_buffer); !verbatim.empty()) {
      Key("verbatimDeclaration");
      String(verbatim);
    }
    Key("visibility");
    static constexpr std::string_view kVisibility[] = {"public", "protected", "private", "published", "automated"};
    String(kVisibility[item.Visibility]);
    Key("file");
    String(files_->FileName(item.FileIndex));
    Key("line");
    writer_.Uint(item.Line);
    Key("column");
    writer_.Uint(item.Column);
    Target(item.LinkTarget());
    Hints(item);
    References(item);
    Key("comment");
    Comment(item);
  }

  // What an item a name or reference resolves to: its qualified name, page
  // and anchor; null for nothing.
  void Resolved(const TItem* found) {
    if (found == nullptr) {
      writer_.Null();
      return;
    }
    writer_.StartObject();
    Key("qualifiedName");
    String(QualifiedName(*found));
    Target(found->LinkTarget());
    writer_.EndObject();
  }

  // The names the declaration uses, each with what it names (a qualified
  // name: what its last part names).
  void References(const TItem& item) {
    Key("references");
    writer_.StartArray();
    std::string name;
    const TItem* target = nullptr;
    item.ForEachDeclarationPart(item.Tokens != nullptr && item.Tokens->OfVerbatimText(),
                                [&](std::string_view text, const TDeclTokens* tokens) {
      if (tokens == nullptr) return;
      std::size_t reference = 0;
      for (const TDeclSpan& span : tokens->Spans()) {
        if (span.Role != trReference) continue;
        if (!name.empty()) name += '.';
        name.append(text.substr(span.Offset, span.Length));
        target = tokens->Target(reference++);
        if (span.Flags & dsContinued) continue;
        writer_.StartObject();
        Key("name");
        String(name);
        Key("resolved");
        Resolved(target);
        writer_.EndObject();
        name.clear();
      }
    });
    writer_.EndArray();
  }

  void Routine(const TMethod& routine) {
    static constexpr std::string_view kKinds[] = {"procedure", "function", "constructor", "destructor", "operator"};
    static constexpr std::string_view kModifiers[] = {"", "const", "var", "out", "constref"};
    Key("routine");
    writer_.StartObject();
    Key("kind");
    String(kKinds[routine.RoutineKind]);
    Key("classMethod");
    writer_.Bool(routine.RoutineFlags & rfClass);
    Key("generic");
    writer_.Bool(routine.RoutineFlags & rfGeneric);
    Key("typeParameters");
    StringOrNull(routine.GenericParams());
    Key("parameters");
    writer_.StartArray();
    for (const TParameter& parameter : routine.Params()) {
      writer_.StartObject();
      Key("name");
      String(parameter.Name);
      Key("modifier");
      StringOrNull(kModifiers[parameter.Modifier]);
      Key("type");
      StringOrNull(parameter.Type);
      Key("default");
      StringOrNull(parameter.Default);
      writer_.EndObject();
    }
    writer_.EndArray();
    Key("result");
    StringOrNull(routine.ResultType());
    Key("directives");
    writer_.StartArray();
    for (std::size_t bit = 0; bit < std::size(kRoutineDirectiveNames); ++bit) {
      if (routine.Directives & (uint32_t{1} << bit)) String(kRoutineDirectiveNames[bit]);
    }
    writer_.EndArray();
    writer_.EndObject();
  }

  void Hints(const TItem& item) {
    Key("hints");
    writer_.StartObject();
    Key("deprecated");
    writer_.Bool(item.Hints & hnDeprecated);
    Key("deprecatedMessage");
    const TFile* unit = item.OwnerUnit() != nullptr ? item.OwnerUnit() : item.AsUnit();
    const auto message = unit != nullptr ? unit->DeprecationMessages.find(&item) : decltype(unit->DeprecationMessages.end()){};
    if (unit != nullptr && message != unit->DeprecationMessages.end()) {
      String(message->second);
    } else {
      writer_.Null();
    }
    Key("platform");
    writer_.Bool(item.Hints & hnPlatform);
    Key("library");
    writer_.Bool(item.Hints & hnLibrary);
    Key("experimental");
    writer_.Bool(item.Hints & hnExperimental);
    Key("unimplemented");
    writer_.Bool(item.Hints & hnUnimplemented);
    writer_.EndObject();
  }

  void Pieces(const TTextList* list) {
    if (list == nullptr) {
      writer_.Null();
      return;
    }
    writer_.StartArray();
    for (const TTextItem& piece : list->All()) {
      writer_.StartObject();
      Key("type");
      switch (piece.Kind) {
        case tiText:
          String("text");
          Key("text");
          String(piece.Text);
          break;
        case tiSee: {
          String("reference");
          Key("target");
          String(piece.Target);
          Key("text");
          String(piece.Text);
          Key("resolved");
          Resolved(piece.Resolved);
          break;
        }
        case tiLink:
          String("link");
          Key("url");
          String(piece.Target);
          if (!piece.Text.empty()) {
            Key("text");
            String(piece.Text);
          }
          break;
        case tiBreak: String("break"); break;
        case tiTab: String("tab"); break;
        case tiCode:
        case tiBold:
        case tiItalic:
        case tiPre:
          // Words shown as code, in bold, in italics, or a preformatted
          // block whose text keeps its line breaks.
          String(piece.Kind == tiCode ? "code" : piece.Kind == tiBold ? "bold" : piece.Kind == tiItalic ? "italic" : "pre");
          Key("text");
          String(piece.Text);
          break;
        default:
          BlockPiece(piece);
          break;
      }
      writer_.EndObject();
    }
    writer_.EndArray();
  }

  // The parts of Markdown's blocks, each opening part paired with its
  // closing one.
  void BlockPiece(const TTextItem& piece) {
    static constexpr std::pair<TTextItemKind, std::string_view> kNames[] = {
        {tiParagraph, "paragraph"}, {tiListOpen, "listStart"},   {tiListClose, "listEnd"},
        {tiItemOpen, "itemStart"},  {tiItemClose, "itemEnd"},    {tiQuoteOpen, "quoteStart"},
        {tiQuoteClose, "quoteEnd"}, {tiRule, "rule"},            {tiTableOpen, "tableStart"},
        {tiTableClose, "tableEnd"}, {tiRowOpen, "rowStart"},     {tiRowClose, "rowEnd"},
        {tiCellOpen, "cellStart"},  {tiCellClose, "cellEnd"}};
    for (const auto& [kind, name] : kNames) {
      if (kind == piece.Kind) String(name);
    }
    if (piece.Kind == tiListOpen || piece.Kind == tiListClose) {
      Key("start");
      if (piece.Text.empty()) {
        writer_.Null();
      } else {
        writer_.Uint64(std::strtoull(piece.Text.c_str(), nullptr, 10));
      }
    } else if (piece.Kind == tiCellOpen || piece.Kind == tiCellClose) {
      Key("header");
      writer_.Bool(piece.Text == "h");
      if (piece.Kind == tiCellOpen) {
        Key("align");
        StringOrNull(piece.Target);
      }
    }
  }

  void PieceLists(std::string_view key, const std::optional<TTextLists>& lists) {
    Key(key);
    writer_.StartArray();
    if (lists) {
      for (const TTextListPtr& list : *lists) Pieces(list.get());
    }
    writer_.EndArray();
  }

  void NamedPieceLists(std::string_view key, const std::optional<std::vector<std::string>>& names,
                       const std::optional<TTextLists>& texts) {
    Key(key);
    writer_.StartArray();
    if (names) {
      for (std::size_t i = 0; i < names->size(); ++i) {
        writer_.StartObject();
        Key("name");
        String((*names)[i]);
        Key("text");
        Pieces(texts && i < texts->size() ? (*texts)[i].get() : nullptr);
        writer_.EndObject();
      }
    }
    writer_.EndArray();
  }

  void Comment(const TItem& item) {
    const TComment* comment = item.Description();
    if (comment == nullptr) {
      writer_.Null();
      return;
    }
    writer_.StartObject();
    Key("description");
    Pieces(comment->Description.get());
    NamedPieceLists("parameters", comment->ParamNames, comment->ParamTexts);
    PieceLists("returns", comment->Returns);
    NamedPieceLists("raises", comment->RaisesNames, comment->RaisesTexts);
    Key("note");
    Pieces(comment->Note.get());
    PieceLists("authors", comment->Authors);
    Key("version");
    StringOrNull(comment->Version);
    Key("copyright");
    StringOrNull(comment->Copyright);
    // Only XML documentation has these.
    if (comment->Remarks) {
      Key("remarks");
      Pieces(comment->Remarks.get());
    }
    if (comment->Example) {
      Key("example");
      Pieces(comment->Example.get());
    }
    if (comment->SeeAlso) PieceLists("seeAlso", comment->SeeAlso);
    writer_.EndObject();
  }

  void Item(const TItem& item, std::string_view list_word) {
    writer_.StartObject();
    Common(item, KindWord(item, list_word));
    if (const auto* routine = item.AsMethod()) Routine(*routine);
    writer_.EndObject();
  }

  void List(const TItemList* list, std::string_view list_word) {
    if (list == nullptr) return;
    // Written out item by item: the names of one group repeat their
    // declaration, which may be long.
    for (const TItem& entry : *list) {
      Item(entry, list_word);
      Flush();
    }
  }

  void Class(const TCIO& cio) {
    writer_.StartObject();
    Common(cio, KindWord(cio, {}));
    Key("ancestors");
    writer_.StartArray();
    if (cio.Ancestors) {
      for (const std::string& ancestor : *cio.Ancestors) String(ancestor);
    }
    writer_.EndArray();
    Key("ancestorClass");
    Resolved(cio.AncestorClass);
    if (cio.HelperKind != hkNone) {
      // What the last part of the helped type's name names.
      Key("helps");
      writer_.StartObject();
      Key("name");
      String(cio.HelperFor);
      Key("resolved");
      Resolved(cio.HelperForTargets.empty() ? nullptr : cio.HelperForTargets.back());
      writer_.EndObject();
    }
    if (cio.VariantPart) VariantPart(*cio.VariantPart);
    Key("members");
    writer_.StartArray();
    List(cio.Fields.get(), {});
    List(cio.Methods.get(), {});
    List(cio.Properties.get(), {});
    List(cio.Constants.get(), "constant");
    if (cio.Types) {
      // A nested class-like type is written as the type it is, with its
      // members; the parser bounds the depth.
      for (const TItem& type : *cio.Types) {
        if (const auto* nested = type.AsCIO()) {
          Class(*nested);
        } else {
          Item(type, "type");
        }
        Flush();
      }
    }
    writer_.EndArray();
    writer_.EndObject();
  }

  // A record's variant part: a declaration with no entry of its own.
  void VariantPart(const TItem& variant) {
    Key("variantPart");
    writer_.StartObject();
    Key("declaration");
    std::string buffer;
    String(variant.Declaration(buffer));
    if (const std::string_view verbatim = variant.Verbatim(buffer); !verbatim.empty()) {
      Key("verbatimDeclaration");
      String(verbatim);
    }
    References(variant);
    Key("comment");
    Comment(variant);
    writer_.EndObject();
  }

  void Unit(const TFile& unit) {
    writer_.StartObject();
    Common(unit, "unit");
    // The names of the uses clauses, as written ("uses X in 'x.pas'" names
    // X).
    Key("usedUnits");
    writer_.StartArray();
    for (const std::string& used : unit.UsedUnitNames) String(used);
    writer_.EndArray();
    Key("members");
    writer_.StartArray();
    List(unit.Constants.get(), "constant");
    List(unit.Variables.get(), "variable");
    List(unit.Types.get(), "type");
    List(unit.FuncsProcs.get(), {});
    if (unit.CIOs) {
      for (const TCIO& cio : *unit.CIOs) {
        Class(cio);
        Flush();
      }
    }
    writer_.EndArray();
    writer_.EndObject();
  }

  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> writer_;
  std::string& out_;
  platform::OutputFile* file_;
  // The model's store, whose file names the items' places index.
  const TTextStore* files_ = nullptr;
};

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length > 0) {
      result.append(text.substr(i, length));
      i += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i++]);
    result.push_back(static_cast<char>(0xC0 | (byte >> 6)));
    result.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
  }
  return result;
}

void AppendModelJson(std::string& out, const TFileList& units) { ModelWriter(out, nullptr).Document(units); }

bool WriteModelJson(const std::string& file_name, const TFileList& units, Diagnostics& messages,
                    platform::OutputBudget* budget) {
  platform::OutputFile file;
  file.SetBudget(budget);
  if (file.Open(file_name)) {
    try {
      ModelWriter(file.Buffer(), &file).Document(units);
    } catch (const TBoundPassed&) {
      // The budget says where writing stopped; whoever holds it reports.
      file.Close();
      return false;
    }
    file.Buffer().push_back('\n');
    if (file.Close()) return true;
  }
  messages.Error("Error: Could not create file \"" + file_name + "\".");
  return false;
}
