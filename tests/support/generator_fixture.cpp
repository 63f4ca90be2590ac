/*
 * Implements the shared helpers of the generator tests: a temporary directory that removes itself,
 * a scoped environment variable, file reading and listing, stdout capture, and rendering one
 * writer call into a scratch file. The model builders make each item with the text store of its
 * unit, parse its declaration through Declare, then move it into the unit or class and return a
 * raw pointer, the item staying owned by that list. Members need their class to be in a unit
 * already, since their texts live in that unit's store.
 */
#include "support/generator_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "languages/Un_Languages.h"
#include "platform/platform.h"

namespace test_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // TMPDIR is used when it is set and not empty, otherwise /tmp.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/corvane-test.XXXXXX";
  // mkdtemp replaces the trailing X's in place, which is why the buffer itself is passed and
  // `pattern` then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  // The trailing "/" lets File append a name directly.
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  // The error_code form keeps the destructor from throwing; a failed removal is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Whether the variable existed is recorded, so the destructor can unset it rather than leave it
  // set to an empty value.
  if (const char* old = std::getenv(name)) {
    had_value_ = true;
    old_value_ = old;
  }
  setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_value_) {
    setenv(name_.c_str(), old_value_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::string ReadFile(const std::string& path) {
  std::string content;
  // An unreadable file gives an empty string, the same as an empty file.
  if (!platform::ReadWholeFile(path, content)) return {};
  return content;
}

std::vector<std::string> ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code form, a missing directory gives an empty list rather than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted for a stable result.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

std::string CaptureOutput(const std::function<void()>& action) {
  // Output is flushed before capturing starts and again before it ends, so only what the action
  // printed is captured.
  platform::FlushOutput();
  testing::internal::CaptureStdout();
  action();
  platform::FlushOutput();
  return testing::internal::GetCapturedStdout();
}

std::string Render(TDocGenerator& generator, const std::function<void()>& write) {
  TempDir dir;
  const std::string file = dir.File("render.html");
  const bool verbose = generator.Messages.Verbose();
  // Verbosity is turned off only around CreateStream and restored before the check below can
  // throw.
  generator.Messages.SetVerbose(false);  // no "Creating output stream" line for the scratch file
  const bool created = generator.CreateStream(file);
  generator.Messages.SetVerbose(verbose);
  if (!created) throw std::runtime_error("cannot create " + file);
  write();
  // The stream is closed before the file is read back; the scratch directory is removed on return,
  // after the read.
  generator.CloseStream();
  return ReadFile(file);
}

// ---- Models ----------------------------------------------------------------

TTextStore& LooseTexts() {
  // Made on first use and kept until the program ends.
  static TTextStore texts;
  return texts;
}

TFile* AddUnit(TFileList& units, std::string name) {
  auto unit = std::make_unique<TFile>(units.Texts(), std::move(name), "");
  TFile* raw = unit.get();
  units.Add(std::move(unit));
  return raw;
}

TCIO* AddClass(TFile& unit, std::string name, TCIOType type, std::vector<std::string> ancestors) {
  auto cio = std::make_unique<TCIO>(*unit.Texts, std::move(name), "");
  cio->CIOType = type;
  if (!ancestors.empty()) cio->Ancestors = std::move(ancestors);
  TCIO* raw = cio.get();
  unit.AddCIO(std::move(cio));
  return raw;
}

// Lexes the text, reads it under the item's name, stores the lexed text as the full declaration
// and applies the reading to the item.
void Declare(TItem& item, TTextStore& texts, std::string_view text, TDeclKind kind) {
  const TDeclText lexed = LexDeclaration(text);
  TDeclReading reading;
  ReadDeclaration(lexed, kind, item.Name, {}, reading);
  item.FullDeclaration.Assign(texts, lexed.Text());
  item.IsTypeAlias = reading.TypeAlias;
  ApplyReading(reading, item, texts, false);
}

namespace {
std::unique_ptr<TItem> MakeItem(TTextStore& texts, std::string name, std::string declaration, TDeclKind kind) {
  auto item = std::make_unique<TItem>(texts, std::move(name), "");
  Declare(*item, texts, declaration, kind);
  return item;
}

// A class's members keep their texts in the store of the class's unit.
TTextStore& UnitTexts(const TCIO& cio) {
  // Throws when the class is not in a unit yet, so AddClass must come before adding its members.
  if (cio.OwnerUnit() == nullptr) throw std::logic_error("add the class to a unit before its members");
  return *cio.OwnerUnit()->Texts;
}
}  // namespace

TItem* AddConstant(TFile& unit, std::string name, std::string declaration) {
  auto item = MakeItem(*unit.Texts, std::move(name), std::move(declaration), TDeclKind::kConstant);
  TItem* raw = item.get();
  unit.AddConstant(std::move(item));
  return raw;
}

TItem* AddType(TFile& unit, std::string name, std::string declaration) {
  auto item = MakeItem(*unit.Texts, std::move(name), std::move(declaration), TDeclKind::kType);
  TItem* raw = item.get();
  unit.AddType(std::move(item));
  return raw;
}

TItem* AddVariable(TFile& unit, std::string name, std::string declaration) {
  auto item = MakeItem(*unit.Texts, std::move(name), std::move(declaration), TDeclKind::kVariable);
  TItem* raw = item.get();
  unit.AddVariable(std::move(item));
  return raw;
}

TMethod* AddRoutine(TFile& unit, std::string name, std::string declaration) {
  auto routine = std::make_unique<TMethod>(*unit.Texts, std::move(name), "");
  Declare(*routine, *unit.Texts, declaration, TDeclKind::kRoutine);
  // Set after Declare, so a routine always ends up with this method type.
  routine->MethodType = mtProcedureFunction;
  TMethod* raw = routine.get();
  unit.AddFuncProc(std::move(routine));
  return raw;
}

TItem* AddField(TCIO& cio, std::string name, std::string declaration, TVisibility visibility) {
  auto field = MakeItem(UnitTexts(cio), std::move(name), std::move(declaration), TDeclKind::kVariable);
  field->Visibility = visibility;
  TItem* raw = field.get();
  cio.AddField(std::move(field));
  return raw;
}

TMethod* AddMethod(TCIO& cio, std::string name, std::string declaration, TVisibility visibility,
                   TMethodType type) {
  auto method = std::make_unique<TMethod>(UnitTexts(cio), std::move(name), "");
  Declare(*method, UnitTexts(cio), declaration, TDeclKind::kRoutine);
  method->Visibility = visibility;
  // Set after Declare, so the caller's method type is the one the member keeps.
  method->MethodType = type;
  TMethod* raw = method.get();
  cio.AddMethod(std::move(method));
  return raw;
}

TProperty* AddProperty(TCIO& cio, std::string name, std::string declaration, TVisibility visibility) {
  auto prop = std::make_unique<TProperty>(UnitTexts(cio), std::move(name), "");
  Declare(*prop, UnitTexts(cio), declaration, TDeclKind::kProperty);
  prop->Visibility = visibility;
  TProperty* raw = prop.get();
  cio.AddProperty(std::move(prop));
  return raw;
}

// ---- Comments --------------------------------------------------------------

TTextListPtr TextList(std::initializer_list<TextPiece> pieces) {
  auto list = std::make_unique<TTextList>();
  // Pieces are added in the order given, each with its kind, text and target.
  for (const TextPiece& piece : pieces) list->AddItem(piece.Kind, piece.Text, piece.Target);
  return list;
}

std::unique_ptr<TComment> Describe(std::initializer_list<TextPiece> pieces) {
  auto comment = std::make_unique<TComment>();
  comment->Description = TextList(pieces);
  return comment;
}

}  // namespace test_support
