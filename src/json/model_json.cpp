#include "json/model_json.h"

// The writer's scan for characters to escape uses SSE2, which every x86-64
// processor has.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>

#include "comments/Un_CommentParser.h"
#include "generator/Un_DocGen.h"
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

class ModelWriter {
 public:
  // The document goes to `out`, in pieces; with `file`, `out` is its
  // buffer and is written out as it fills.
  ModelWriter(std::string& out, TDocGenerator& generator, platform::OutputFile* file)
      : writer_(buffer_), out_(out), generator_(generator), file_(file) {}

  void Document(const TFileList& units) {
    files_ = units.Texts().get();
    writer_.StartObject();
    Key("format");
    String("corvane-model");
    Key("version");
    writer_.Int(1);
    Key("generator");
    String(ProgramName);
    Key("units");
    writer_.StartArray();
    for (TFile& unit : units) {
      // The unit's references are looked up in its own table first.
      unit.BuildIndexes();
      Unit(unit);
      unit.ReleaseIndexes();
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
    if (file_->LimitReached()) generator_.CheckOutputBound();
  }
  void Key(std::string_view key) { writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
  void String(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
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
    Hints(declaration);
    Key("comment");
    Comment(item);
  }

  // The hint directives of a declaration: words outside quotes and brackets.
  void Hints(std::string_view declaration) {
    bool deprecated = false, platform_hint = false, library = false, experimental = false;
    std::optional<std::string> message;
    int depth = 0;
    std::size_t i = 0;
    while (i < declaration.size()) {
      const char c = declaration[i];
      if (c == '\'') {
        const std::size_t close = declaration.find('\'', i + 1);
        i = close == std::string_view::npos ? declaration.size() : close + 1;
        continue;
      }
      if (c == '(' || c == '[') ++depth;
      if ((c == ')' || c == ']') && depth > 0) --depth;
      if (!platform::IsAsciiLetter(c) && c != '_') {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < declaration.size() &&
             (platform::IsAsciiLetter(declaration[end]) || platform::IsDigit(declaration[end]) || declaration[end] == '_'))
        ++end;
      const std::string_view word = declaration.substr(i, end - i);
      const bool standalone = depth == 0 && (i == 0 || declaration[i - 1] == ' ' || declaration[i - 1] == ';');
      if (standalone && platform::SameName(word, "deprecated")) {
        deprecated = true;
        std::size_t quote = end;
        while (quote < declaration.size() && declaration[quote] == ' ') ++quote;
        if (quote < declaration.size() && declaration[quote] == '\'') {
          std::string text;
          std::size_t k = quote + 1;
          while (k < declaration.size()) {
            if (declaration[k] == '\'') {
              if (k + 1 < declaration.size() && declaration[k + 1] == '\'') {
                text.push_back('\'');
                k += 2;
                continue;
              }
              break;
            }
            text.push_back(declaration[k++]);
          }
          message = std::move(text);
        }
      } else if (standalone && platform::SameName(word, "platform")) {
        platform_hint = true;
      } else if (standalone && platform::SameName(word, "library")) {
        library = true;
      } else if (standalone && platform::SameName(word, "experimental")) {
        experimental = true;
      }
      i = end;
    }
    Key("hints");
    writer_.StartObject();
    Key("deprecated");
    writer_.Bool(deprecated);
    Key("deprecatedMessage");
    if (message) {
      String(*message);
    } else {
      writer_.Null();
    }
    Key("platform");
    writer_.Bool(platform_hint);
    Key("library");
    writer_.Bool(library);
    Key("experimental");
    writer_.Bool(experimental);
    writer_.EndObject();
  }

  void Pieces(const TTextList* list, const TItem& context) {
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
          const TItem* found = ResolveReference(generator_, context, piece.Target);
          if (found == nullptr) {
            writer_.Null();
          } else {
            writer_.StartObject();
            Key("qualifiedName");
            String(QualifiedName(*found));
            Target(found->LinkTarget());
            writer_.EndObject();
          }
          break;
        }
        case tiLink:
          String("link");
          Key("url");
          String(piece.Target);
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
      }
      writer_.EndObject();
    }
    writer_.EndArray();
  }

  void PieceLists(std::string_view key, const std::optional<TTextLists>& lists, const TItem& context) {
    Key(key);
    writer_.StartArray();
    if (lists) {
      for (const TTextListPtr& list : *lists) Pieces(list.get(), context);
    }
    writer_.EndArray();
  }

  void NamedPieceLists(std::string_view key, const std::optional<std::vector<std::string>>& names,
                       const std::optional<TTextLists>& texts, const TItem& context) {
    Key(key);
    writer_.StartArray();
    if (names) {
      for (std::size_t i = 0; i < names->size(); ++i) {
        writer_.StartObject();
        Key("name");
        String((*names)[i]);
        Key("text");
        Pieces(texts && i < texts->size() ? (*texts)[i].get() : nullptr, context);
        writer_.EndObject();
      }
    }
    writer_.EndArray();
  }

  void Comment(const TItem& item) {
    const TComment* comment = item.Description.get();
    if (comment == nullptr) {
      writer_.Null();
      return;
    }
    writer_.StartObject();
    Key("description");
    Pieces(comment->Description.get(), item);
    NamedPieceLists("parameters", comment->ParamNames, comment->ParamTexts, item);
    PieceLists("returns", comment->Returns, item);
    NamedPieceLists("raises", comment->RaisesNames, comment->RaisesTexts, item);
    Key("note");
    Pieces(comment->Note.get(), item);
    PieceLists("authors", comment->Authors, item);
    Key("version");
    StringOrNull(comment->Version);
    Key("copyright");
    StringOrNull(comment->Copyright);
    writer_.EndObject();
  }

  void Item(const TItem& item, std::string_view list_word) {
    writer_.StartObject();
    Common(item, KindWord(item, list_word));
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
    Key("members");
    writer_.StartArray();
    List(cio.Fields.get(), {});
    List(cio.Methods.get(), {});
    List(cio.Properties.get(), {});
    writer_.EndArray();
    writer_.EndObject();
  }

  void Unit(const TFile& unit) {
    writer_.StartObject();
    Common(unit, "unit");
    Key("usedUnits");
    writer_.StartArray();
    if (unit.UsedUnits) {
      for (const std::string& used : *unit.UsedUnits) String(used);
    }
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
  TDocGenerator& generator_;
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

void AppendModelJson(std::string& out, const TFileList& units, TDocGenerator& generator) {
  ModelWriter(out, generator, nullptr).Document(units);
}

bool WriteModelJson(const std::string& file_name, const TFileList& units, TDocGenerator& generator) {
  platform::OutputFile file;
  file.SetBudget(&generator.Budget());
  if (file.Open(file_name)) {
    ModelWriter(file.Buffer(), generator, &file).Document(units);
    file.Buffer().push_back('\n');
    if (file.Close()) return true;
  }
  generator.Messages.Error("Error: Could not create file \"" + file_name + "\".");
  return false;
}
