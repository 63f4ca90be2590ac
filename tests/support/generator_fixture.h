#pragma once
// Shared pieces of the generator tests: a temporary directory, captured
// standard output, hand-built models and comments, and the text that one
// writer call puts into a page.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comments/Un_CommentParser.h"
#include "generator/Un_DocGen.h"
#include "model/Un_DelphiClasses.h"

namespace test_support {

/// A fresh directory, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The directory with a trailing "/", ready to serve as OutputDir.
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

/// Sets an environment variable for its own scope and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_value_;
  bool had_value_ = false;
};

/// The whole content of `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);
/// The names of the files in `directory`, sorted.
std::vector<std::string> ListFiles(const std::string& directory);

/// Each line followed by CR LF, joined.
std::string Lines(std::initializer_list<std::string_view> lines);

/// What the program printed on standard output while `action` ran.
std::string CaptureOutput(const std::function<void()>& action);

/// The bytes that `write` puts into the generator's output file: a scratch
/// file is opened through the generator, `write` runs, the file is closed
/// and read back.
std::string Render(TDocGenerator& generator, const std::function<void()>& write);

// ---- Models ----------------------------------------------------------------
// Each helper adds the new item to its list and returns it, still owned by
// the list.

/// A store for the texts of items a test makes outside any model; it
/// lasts as long as the test program.
TTextStore& LooseTexts();
TFile* AddUnit(TFileList& units, std::string name);
TCIO* AddClass(TFile& unit, std::string name, TCIOType type = ctClass,
               std::vector<std::string> ancestors = {});
TItem* AddConstant(TFile& unit, std::string name, std::string declaration = {});
TItem* AddType(TFile& unit, std::string name, std::string declaration = {});
TItem* AddVariable(TFile& unit, std::string name, std::string declaration = {});
TMethod* AddRoutine(TFile& unit, std::string name, std::string declaration = {});
TItem* AddField(TCIO& cio, std::string name, std::string declaration = {}, TVisibility visibility = vsPublic);
TMethod* AddMethod(TCIO& cio, std::string name, std::string declaration = {}, TVisibility visibility = vsPublic,
                   TMethodType type = mtProcedureFunction);
TProperty* AddProperty(TCIO& cio, std::string name, std::string declaration = {},
                       TVisibility visibility = vsPublic);

// ---- Comments --------------------------------------------------------------

struct TextPiece {
  TTextItemKind Kind;
  std::string Text;
  std::string Target;
};
inline TextPiece Words(std::string text) { return {tiText, std::move(text), {}}; }
inline TextPiece See(std::string target, std::string caption) { return {tiSee, std::move(caption), std::move(target)}; }
inline TextPiece Link(std::string address) { return {tiLink, {}, std::move(address)}; }
inline TextPiece Break() { return {tiBreak, {}, {}}; }
inline TextPiece Tab() { return {tiTab, {}, {}}; }
inline TextPiece Code(std::string text) { return {tiCode, std::move(text), {}}; }
inline TextPiece Bold(std::string text) { return {tiBold, std::move(text), {}}; }

TTextListPtr TextList(std::initializer_list<TextPiece> pieces);
/// A comment that has only a description.
std::unique_ptr<TComment> Describe(std::initializer_list<TextPiece> pieces);

}  // namespace test_support
