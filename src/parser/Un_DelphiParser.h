#pragma once
// Reads the interface section of one unit into the documentation model.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostics.h"
#include "lexer/Un_DelphiLexAn.h"
#include "model/Un_DelphiClasses.h"

/// A declaration the parser cannot read; raised through the analyser, so it
/// names the file being read (an include file inside an include) and the
/// place of the current token.
class EDelphiParser : public ESourceError {
 public:
  using ESourceError::ESourceError;
};

class TDelphiParser {
 public:
  /// Opens and reads the file and its first token; the lexer's errors leave
  /// the constructor.
  /// Progress lines go to `messages`, which must outlive the parser.
  TDelphiParser(const std::string& file_name, const std::vector<std::string>& include_paths,
                TConditionalSymbols& defines, Diagnostics& messages, bool xml_doc = false);
  /// Parses what `lexer` reads (for texts held in memory).
  TDelphiParser(std::unique_ptr<TDelphiLexAn> lexer, Diagnostics& messages);

  /// The unit, program, library or package (Keyword tells which; a program
  /// or library keeps its uses clause, a package only its name); none when
  /// the file starts with none of them. Errors leave as exceptions and
  /// nothing of the file is kept.
  std::unique_ptr<TFile> Parse();
  /// After Parse: the word the file begins with (tokUnit, tokProgram,
  /// tokLibrary or tokPackage); tokEndOfInput for none of them.
  TTokenKind Keyword = tokEndOfInput;

  /// Gives every declaration its text as the source writes it as well
  /// (VerbatimDeclaration). Call before Parse.
  void KeepVerbatim();
  /// Makes the unit's texts in `texts`, the store of the model it joins
  /// (by default a store of its own). Call before Parse.
  void UseTextStore(std::shared_ptr<TTextStore> texts) { texts_ = std::move(texts); }

  std::string FileName;
  std::unique_ptr<TDelphiLexAn> Lexer;
  Diagnostics& Messages;

 private:
  /// Where a routine header stands: which words after it are its directives.
  enum class TRoutineContext { kUnit, kClass };
  /// Which declarations the words of a class body start.
  enum class TMemberSection { kFields, kConstants, kTypes };
  /// What a declaration text belongs to, for the words that may follow it.
  enum class TDeclarationKind { kType, kConstant, kVariable, kField };
  /// The text of a declaration read over, through its ";".
  struct TSkippedDeclaration {
    std::string Text;
    /// A procedural type that directives (cdecl, stdcall ...) may still
    /// follow after its ";".
    bool Procedural = false;
  };
  /// Where the member loop of a class body stands.
  struct TMemberState {
    TVisibility Visibility = vsPublic;
    TMemberSection Section = TMemberSection::kFields;
    /// Words before a member that belong to it ("class", "generic").
    std::string Prefix;
    /// Where the current member begins in the kept text, its prefix included.
    std::size_t MemberMark = 0;
    /// The words that opened a class var section, as written; empty elsewhere.
    std::string SectionWords;
    /// The last method or property and where it began, for the words that
    /// may follow its ";" (default; deprecated;).
    TItem* LastMember = nullptr;
    std::size_t LastMemberMark = 0;
  };
  /// What the member loop does after one member.
  enum class TMemberStep {
    kNext,
    /// The member was a prefix ("class", "strict", "generic") of the next one.
    kKeepPrefix,
    /// The body's "end" was read.
    kEnd,
    /// The input ended inside the body.
    kAbandoned,
  };

  std::string ParseQualifiedIdentifier();
  std::unique_ptr<TFile> ParseUnit();
  std::unique_ptr<TFile> ParseProgramOrLibrary(TTokenKind keyword);
  std::unique_ptr<TFile> ParseFileHeader(TTokenKind keyword);
  void ParseInterfaceSection(TFile& unit);
  void ParseUses(TFile& unit);
  void ParseConstantSection(TFile& unit);
  void ParseTypeSection(TFile& unit);
  bool ParseTypeEntry(TFile& unit);
  std::optional<TCIOType> ClassLikeType();
  void ParseOtherType(TFile& unit, const std::string& name, const std::string& type_params,
                      const TRawComment& comment, std::size_t mark);
  void ParseVariableSection(TFile& unit);
  /// A name read in a group of variables or fields: a TGroupedItem when the
  /// group holds other names (`after_others`, or a "," follows).
  std::unique_ptr<TItem> NewGroupMember(std::string_view name, const TRawComment& comment, bool after_others);
  /// Each name's declaration: its name, then `shared` (with --verbatim its
  /// verbatim head, then `verbatim_shared`); the shared texts are stored
  /// once for a group of several names.
  void SetGroupDeclarations(std::vector<std::unique_ptr<TItem>>& group, std::string_view shared,
                            const std::vector<std::string>& verbatim_heads, std::string_view verbatim_shared);
  void ParseLabelSection();
  /// `mark`: where the declaration begins in the lexer's kept text (its
  /// prefix, or the keyword).
  std::unique_ptr<TMethod> ParseFuncProc(std::string_view prefix, std::string keyword, TRoutineContext context,
                                         std::size_t mark);
  std::unique_ptr<TMethod> ParseOperator(std::string_view prefix, TRoutineContext context, std::size_t mark);
  void ParseRoutineHeader(std::string& text, bool result_name);
  void ParseRoutineDirectives(std::string& text, TRoutineContext context);
  std::optional<TSkippedDeclaration> SkipDeclaration(bool may_end_body = false);
  TSkippedDeclaration SkipDeclarationOrRaise(std::string_view message);
  /// True when the current word continues the procedural type before it: a
  /// calling convention or hint, or any word right before a ";".
  bool IsProceduralDirective(TDeclarationKind kind);
  /// Appends the directives after a procedural type's ";" to `text`; false
  /// when the input ends inside one.
  bool SkipProceduralDirectives(std::string& text, TDeclarationKind kind);
  bool IsHintDirective() const;
  void SkipHintDirectives();
  [[noreturn]] void RaiseError(std::string_view message);
  void ParseCIO(TFile& unit, const std::string& name, const std::string& type_params,
                const TRawComment& raw_description, TCIOType cio_type, std::size_t mark);
  std::unique_ptr<TCIO> ParseCIOHeading(TFile& unit, const std::string& name, const std::string& type_params,
                                        const TRawComment& raw_description, TCIOType cio_type, std::size_t mark);
  void ParseCIOBody(TFile& unit, std::unique_ptr<TCIO> cio);
  TMemberStep ParseCIOMember(TFile& unit, TCIO& cio, TMemberState& state);
  TMemberStep ParseCIOWordMember(TFile& unit, TCIO& cio, TMemberState& state);
  std::string ParseTypeName();
  std::string ParseTypeParams(bool& equal_follows);
  /// `section_words` are the words that open a class var section, as
  /// written ("class var"), empty elsewhere.
  void ParseFields(TCIO& cio, TVisibility visibility, std::string_view section_words, bool& abandoned);
  /// Reads one property; the current token is "property", or with
  /// `after_keyword` the property's name (further entries of a section).
  std::unique_ptr<TProperty> ParseProperty(std::size_t mark, bool after_keyword = false);
  void SkipAttribute();
  bool SkipBracketedModifiers(std::string& text);

  /// True when the current word is a declaration's own name: the token after
  /// it is ":" or ",".
  bool StartsDeclaration();
  /// The kind and text of the token after the current one.
  TTokenKind PeekToken(std::string* text = nullptr);
  bool IsRoutineDirective(TRoutineContext context);
  /// Identifiers, and the reserved words that are names outside statements.
  bool IsNameToken() const;
  std::string NameText() const;
  bool IsWord(std::string_view word) const;
  void Progress(const std::string& line) const;
  /// Where the current token begins in the lexer's kept text.
  std::size_t Mark() const { return Lexer->VerbatimMark(); }
  /// With verbatim texts kept: the source text from `mark` up to the
  /// current token; empty otherwise.
  std::string VerbatimSince(std::size_t mark) const;
  /// Sets the item's verbatim text to what the source holds from `mark` up
  /// to the current token.
  void SetVerbatim(TItem& item, std::size_t mark) const;

  bool Verbatim = false;

  /// Class-like types nest inside each other at most this deep.
  static constexpr int kMaxTypeNesting = 256;
  /// How many nested type declarations enclose the current one.
  int TypeNesting = 0;

  TTokenKind Token() const { return Lexer->Token; }
  const std::string& TokenText() const { return Lexer->TokenText; }
  void Advance() { Lexer->NextToken(); }
  void Expect(TTokenKind kind) { Lexer->ExpectToken(kind); }
  /// The pending documentation comment and where it begins.
  TRawComment TakeComment() {
    SourcePosition at;
    TRawComment comment{Lexer->TakeComment(&at), {}};
    if (!comment.Text.empty()) comment.Place = {Texts().InternFileName(at.File), at.Line, at.Column};
    return comment;
  }
  /// Where the current token stands.
  TSourcePlace TokenPlace() {
    if (Lexer->FileName != place_file_name_) {
      place_file_name_ = Lexer->FileName;
      place_file_index_ = texts_->InternFileName(place_file_name_);
    }
    return {place_file_index_, static_cast<uint32_t>(Lexer->Line), Lexer->TokenColumn()};
  }
  /// Where the unit's texts are made.
  std::shared_ptr<TTextStore> texts_ = std::make_shared<TTextStore>();
  TTextStore& Texts() const { return *texts_; }
  std::string place_file_name_;
  uint16_t place_file_index_ = 0;
  // Where the name of the type being parsed stands, for ParseCIO.
  TSourcePlace type_place_;
};
