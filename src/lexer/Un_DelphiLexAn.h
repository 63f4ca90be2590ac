#pragma once
// The lexical analyser: turns one source file and the files it includes into
// tokens, executes conditional and include directives on the way, and keeps
// the latest documentation comment for the parser.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "lexer/Un_DelphiLexEl.h"
#include "lexer/conditional_symbols.h"
#include "lexer/include_files.h"

struct ConditionNumber;

/// An include file could not be opened, or include files run in a cycle, too
/// deep or past their bound. Placed at the include directive.
class EDelphiLexAn : public ESourceError {
 public:
  using ESourceError::ESourceError;
};

/// The main file itself could not be opened: unlike every error of a
/// source file, this one is the command line's, and it ends the run. The
/// message is "File <name> coudn't be opened".
class ESourceNotOpened : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The text does not have the expected form; the message shows the excerpt
/// where reading stopped.
class ESyntaxError : public ESourceError {
 public:
  using ESourceError::ESourceError;
};

/// An integer literal beyond 64 bits:
/// "'<literal>' is not a valid integer value".
class EConvertError : public ESourceError {
 public:
  using ESourceError::ESourceError;
};

/// The text of one source file as the analyser reads it.
struct TLexText {
  std::string Identity;  // canonical path, to recognise a file that is already open
  std::string Text;      // cut at the first NUL; a NUL always follows it
  std::size_t Start = 0; // past a UTF-8 byte-order mark
};

/// One open include file: where reading resumes in the file that included it.
struct TFileNestItem {
  std::string FileName;       // the including file's name
  std::size_t TokenStart = 0;
  std::size_t Position = 0;   // just after the include directive
  int32_t Line = 1;
  // The included file's text: kept alive by the open include and by every
  // saved state that holds it, and no longer.
  std::shared_ptr<const TLexText> Content;
};

/// What include files may add to the text read in one run. Each inclusion
/// costs its file's size plus kPerInclude (the search for it), every time the
/// file is included; the bound is kBase plus kSourceFactor times the size of
/// the distinct files read so far (main files and include files, each once).
/// Real code spends a small part of it; a file that includes another twice,
/// which includes the next twice, and so on, would otherwise expand one short
/// unit to billions of includes. One budget serves all the analysers of a run.
class IncludeBudget {
 public:
  static constexpr std::size_t kBase = std::size_t{16} << 20;
  static constexpr std::size_t kPerInclude = 256;
  static constexpr std::size_t kSourceFactor = 16;

  /// Counts a file read for the first time under its canonical path.
  void AddSource(const std::string& identity, std::size_t size);
  /// Charges one inclusion of a text of `size` bytes; false, charging
  /// nothing, when it would pass the bound.
  bool Charge(std::size_t size);
  std::size_t Bound() const { return kBase + kSourceFactor * sources_size_; }
  std::size_t Spent() const { return spent_; }
  /// Size of the distinct files read.
  std::size_t SourcesSize() const { return sources_size_; }
  /// Sets back what was spent, for an analyser that returns to a saved state.
  void Refund(std::size_t spent) { spent_ = spent; }

 private:
  std::unordered_set<std::string> sources_;
  std::size_t sources_size_ = 0;
  std::size_t spent_ = 0;
};

/// A snapshot taken by SaveState. Restoring it puts the analyser back exactly
/// where it was: position, current token, pending comment, open conditional
/// blocks, open include files, and the symbols that directives defined or
/// undefined since.
struct TDelphiLexAnState {
  std::size_t TokenStart = 0;
  std::size_t Position = 0;
  std::string FileName;
  TTokenKind Token = tokEndOfInput;
  std::string TokenText;
  double TokenValue = 0;
  int32_t Line = 1;
  bool NestedComments = false;
  std::vector<TFileNestItem> NestStack;
  // Changes after the save are undone from the analyser's journals, so that a
  // save costs the same however many blocks are open and however long the
  // pending comment is.
  std::size_t CommentJournalSize = 0;
  std::size_t ConditionalsJournalSize = 0;
  std::size_t DefinesJournalSize = 0;
  std::size_t VerbatimSize = 0;
  std::size_t VerbatimBlankAt = 0;
  std::size_t VerbatimTokenAt = 0;
  std::size_t VerbatimTokenCount = 0;
  std::size_t IncludeSpent = 0;
};

/// Source text handed to the analyser directly instead of a file name.
struct TSourceText {
  std::string Text;
};

/// How a file is read beyond the defaults.
struct TLexOptions {
  /// A "///" block is a documentation comment as well.
  bool XmlDoc = false;
  /// Brace comments nest from the start, as in Free Pascal's default mode.
  bool NestedComments = false;
  /// The run's budget of include text (see IncludeBudget); without one the
  /// analyser keeps a budget of its own.
  IncludeBudget* Budget = nullptr;
  /// The run's look-ups of include files (see TIncludeFiles); without one the
  /// analyser keeps its own.
  TIncludeFiles* Files = nullptr;
};

class TDelphiLexAn {
 public:
  /// Reads the file whole and makes its first significant token current.
  /// Throws ESourceNotOpened "File <name> coudn't be opened" when it cannot
  /// be read, and whatever reading the first token throws. The two lists stay
  /// owned by the caller and must outlive the analyser.
  /// `options` say how the file is read beyond the defaults.
  TDelphiLexAn(const std::string& file_name, const std::vector<std::string>& include_paths,
               TConditionalSymbols& defines, bool quiet, TLexOptions options = {});
  /// Lexes `source` as the content of a file named `file_name` (which need not
  /// exist; include files are looked up beside it). Otherwise as above.
  TDelphiLexAn(const std::string& file_name, TSourceText source,
               const std::vector<std::string>& include_paths, TConditionalSymbols& defines,
               bool quiet, TLexOptions options = {});
  virtual ~TDelphiLexAn();
  TDelphiLexAn(const TDelphiLexAn&) = delete;
  TDelphiLexAn& operator=(const TDelphiLexAn&) = delete;

  /// Kind of the current token.
  TTokenKind Token = tokEndOfInput;
  /// Identifiers, numbers and strings as spelled; comment and directive texts
  /// without their brackets; the printed name for every other kind.
  std::string TokenText;
  /// Value of a number token, 0 for every other token.
  double TokenValue = 0;
  /// The file whose text is being read: the main file as named, or the
  /// include file as found.
  std::string FileName;
  /// Line counter of the current text, 1-based.
  int32_t Line = 1;
  /// The last documentation comment passed and not yet taken, its leading
  /// "*" included; a "///" block keeps the third "/" of its first line as
  /// its first character.
  std::string PendingComment;

  /// Scans one raw token, comments and directives included. The end of an
  /// include file is never returned: reading goes on in the including file.
  virtual void ReadToken();
  virtual TDelphiLexAnState SaveState() const;
  virtual void RestoreState(const TDelphiLexAnState& state);
  /// States are plain values; this only empties one.
  virtual void FreeState(TDelphiLexAnState& state);

  /// ReadToken, then executes a directive (passes over a nested conditional
  /// block whole when `skipping`) and records a documentation comment.
  void ScanToken(bool skipping);
  /// Moves to the next token that is neither a comment nor a directive. At the
  /// end of the main file it stays at tokEndOfInput.
  void NextToken();
  /// The current token must be `kind`; then moves on. Expecting a semicolon
  /// passes over the hint words platform, deprecated and library.
  void ExpectToken(TTokenKind kind);
  /// The current token must be one of `kinds`. Does not move, except past a
  /// hint word and its semicolon when `kinds` holds tokSemicolon.
  void CheckToken(const TTokenSet& kinds);
  /// Returns the pending documentation comment and empties it; `place`,
  /// when given, gets where the comment begins.
  std::string TakeComment(SourcePosition* place = nullptr);
  /// The excerpt shown after "At: ": at most 30 characters from the white
  /// space before the current token, "..." when cut, TAB as blank, LF
  /// dropped, CR as "<".
  std::string GetContext() const;
  /// Where the current token begins: the file being read (an include file
  /// as found), its line and its column in bytes, from 1.
  SourcePosition TokenPosition() const;
  /// The one way an error of the text leaves the analyser (and the parser):
  /// throws E (an ESourceError) with the current token's place and `reason`,
  /// and the excerpt at the token when `excerpt`. An error or fatal message
  /// directive met before in active text ({$MESSAGE ERROR 'x'}, {$ERROR x},
  /// {$FATAL x}, {$STOP x}) takes the error's place: the unit's author wrote
  /// why reading goes wrong from there, and the error only followed from it.
  template <typename E = ESyntaxError>
  [[noreturn]] void Raise(std::string_view reason, bool excerpt = true) const {
    if (UserError) throw E(UserError->Place, UserError->Reason, UserError->Excerpt, true);
    throw E(TokenPosition(), std::string(reason), excerpt ? GetContext() : std::string(), excerpt);
  }
  /// Raise of an ESyntaxError: FileName, ": ", `msg`, CR LF, "At: " and the
  /// context.
  [[noreturn]] void Error(std::string_view msg) const;
  /// As Error, with each "%s" (or "%d") of `fmt` replaced by the next of
  /// `args` and "%%" by "%".
  [[noreturn]] void ErrorFmt(std::string_view fmt,
                             std::initializer_list<std::string_view> args) const;

  /// The source spelling of the current keyword token (TokenText holds its
  /// lower-case name), for reserved words that are names in some places.
  std::string KeywordSpelling() const { return std::string(Text + Position - TokenText.size(), TokenText.size()); }

  /// The column of the current token's first byte in its line, from 1,
  /// counted in bytes (a byte-order mark not included). Exact for tokens
  /// spelled as TokenText holds them: names, keywords and symbols.
  uint32_t TokenColumn() const;

 private:
  /// The column of the byte at `start` of the current text.
  uint32_t ColumnAt(std::size_t start) const;
  // The last line start TokenColumn found, and where it looked from: tokens
  // come forward, so the next look stops there instead of walking back over
  // a long line again.
  mutable const char* column_text_ = nullptr;
  mutable std::size_t column_from_ = 0;
  mutable std::size_t column_line_start_ = 0;

 public:

  /// The main file's name as the constructor got it.
  const std::string& MainFileName() const { return MainFile; }

  /// Starts keeping the source text of the significant tokens: the current
  /// one and every one NextToken reaches after it, as the source spells
  /// them, one blank between two where the source has white space (or a
  /// comment or inactive text that would otherwise join two words).
  void KeepVerbatim();
  /// Where the current token begins in the kept text: a mark for
  /// VerbatimSince and VerbatimThrough.
  std::size_t VerbatimMark() const { return VerbatimTokenAt; }
  /// The kept text from `mark` up to the current token, which is left out;
  /// empty when nothing is kept.
  std::string VerbatimSince(std::size_t mark) const;
  /// As VerbatimSince, with the current token.
  std::string VerbatimThrough(std::size_t mark) const;
  /// The tokens of VerbatimSince(mark) (with `through`, of VerbatimThrough),
  /// their offsets counted from `mark`. An escaped name (&Type) begins after
  /// its "&".
  std::vector<TTokenSpan> VerbatimTokensSince(std::size_t mark, bool through = false) const;
  /// Drops the kept text before the current token; earlier marks lose their
  /// meaning.
  void DropVerbatim();
  /// True when the text read so far sets no mode and has a brace comment
  /// with a "{" inside: read in Free Pascal's default mode, where brace
  /// comments nest, it would give other tokens.
  bool NestingWouldMatter() const { return NestedBraceMet && !ModeSet; }
  /// True when the last {$MODE} read is one in which Free Pascal uses its
  /// ObjPas unit besides System (objfpc, delphi, delphiunicode).
  bool ModeUsesObjPas() const { return ObjPasMode; }
  /// Gives Defines back what the directives read so far changed.
  void UndoDefineChanges() { UndoDefinesTo(0); }

  /// Number of include files open at the moment.
  int NestLevel() const { return static_cast<int>(NestStack.size()); }

 private:
  enum class TDirectiveClass : uint8_t;
  struct TDefinesChange {
    bool Added;
    TConditionalSymbols::TEntry Entry;
  };

  void SelectText(const TLexText& source);
  void LeaveIncludeFile();
  void ScanNumber(std::size_t start, std::size_t pos);
  void ScanRadixNumber(std::size_t start, std::size_t pos, int radix);
  void ScanString(std::size_t start);
  void ScanComment(std::size_t from, std::size_t to, std::size_t resume);
  void ScanDocBlock(std::size_t from);
  /// The current comment token is kept as the pending documentation comment.
  bool IsDocComment() const;
  std::size_t FindNestedClose(std::size_t from) const;
  void SetMode(std::string_view mode);
  void UndoDefinesTo(std::size_t journal_size);
  TDirectiveClass ClassifyDirective() const;
  static bool OpensConditional(TDirectiveClass kind);
  static bool ClosesConditional(TDirectiveClass kind);
  bool IsDirectiveNamed(std::string_view name) const;
  void SetCompileTimeVariable(std::string_view argument);
  bool SymbolValue(std::string_view name, ConditionNumber& value) const;
  std::string DirectiveArgument(std::size_t name_length) const;
  void ExecuteDirective();
  bool PassNestedBlock();
  void OpenConditional(bool condition);
  TDirectiveClass SkipTo(bool stop_at_else);
  void SkipRestOfConditional();
  void SetPendingComment(const std::string& comment);
  void PushConditional(uint8_t block);
  void PopConditional();
  bool IsDefined(std::string_view symbol) const;
  /// With `whole_symbol`, a symbol spelled like the whole condition holds.
  bool EvaluateIf(std::string_view condition, bool whole_symbol) const;
  void AddDefine(std::string symbol);
  void RemoveDefine(std::string_view symbol);
  void IncludeFile(std::size_t name_length);
  /// The text of the include file `path` (whose canonical path is
  /// `identity`): the one in use when the file is still open or held by a
  /// saved state, else read anew.
  std::shared_ptr<const TLexText> LoadIncludeText(const std::string& path, std::string identity);
  /// Throws "File <path> includes itself" when the file is being read.
  void CheckNotOpen(const std::string& identity, const std::string& path) const;
  bool IsHintWord() const;
  /// Keeps the current directive, an error or fatal message, as the reason
  /// of a later error (the first one met counts).
  void NoteUserError();

  /// What the first error or fatal message directive said, where it stands
  /// and the excerpt there.
  struct TUserError {
    SourcePosition Place;
    std::string Reason;
    std::string Excerpt;
  };
  std::optional<TUserError> UserError;

  std::string MainFile;
  std::size_t TokenStart = 0;
  std::size_t Position = 0;
  // The main file's text; an include file's text goes when its include ends
  // and no saved state refers to it (a unit may include thousands of files).
  std::shared_ptr<const TLexText> MainText;
  std::unordered_map<std::string, std::weak_ptr<const TLexText>> TextByIdentity;
  const char* Text = nullptr;  // the current text
  std::size_t TextSize = 0;
  std::vector<TFileNestItem> NestStack;
  const std::vector<std::string>& IncludePaths;
  TConditionalSymbols& Defines;
  std::unique_ptr<IncludeBudget> OwnBudget;  // when the run gives none
  IncludeBudget* Budget;
  std::unique_ptr<TIncludeFiles> OwnFiles;  // when the run gives none
  TIncludeFiles* Files;
  bool Quiet;
  bool XmlDoc;
  // The current comment token is a "///" block (set by ScanDocBlock, cleared
  // by every other comment).
  bool DocBlock = false;
  // Set by {$MODE FPC} and {$MODE OBJFPC}, whose brace comments nest.
  bool NestedComments = false;
  bool ModeSet = false;         // a {$MODE} was read
  bool NestedBraceMet = false;  // a brace comment that does not nest held a "{"

  // One entry per open conditional block, innermost last (kTaken).
  std::vector<uint8_t> Conditionals;
  // Every change made to PendingComment (the text it replaced), to
  // Conditionals (pushed or popped, and the entry) and to Defines, so that
  // RestoreState can undo them.
  struct TCommentEntry {
    std::string Text;
    SourcePosition Place;
  };
  std::vector<TCommentEntry> CommentJournal;
  // Where PendingComment begins.
  SourcePosition PendingCommentPlace;
  struct TConditionalChange {
    bool Pushed;
    uint8_t Block;
  };
  std::vector<TConditionalChange> ConditionalsJournal;
  std::vector<TDefinesChange> DefinesJournal;
  std::vector<uint8_t> SkipStack;  // reused by PassNestedBlock
  // The kept source text (KeepVerbatim), where the blank before the current
  // token and the token itself begin in it.
  bool ObjPasMode = false;
  bool VerbatimOn = false;
  std::string Verbatim;
  std::size_t VerbatimBlankAt = 0;
  std::size_t VerbatimTokenAt = 0;
  // Every token of Verbatim, in order.
  std::vector<TTokenSpan> VerbatimTokens;
  bool VerbatimBlank = false;
  bool VerbatimParted = false;
  void NoteVerbatimGap();
  void AppendVerbatim();
};
