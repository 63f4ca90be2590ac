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
#include "parser/declaration_reader.h"
#include "parser/declaration_text.h"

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
  /// Keeps what every word of each declaration is (keyword, literal,
  /// declared name ...), not only the own name and the references that
  /// pages link. Call before Parse.
  void KeepAllRoles() { AllRoles = true; }
  /// Reads records that declare more than fields (methods, properties,
  /// operators, visibility sections, constants, nested types) as class-like
  /// types of their own (ctRecord), with their variant part, and keeps the
  /// constants and nested types of every class-like type. Call before Parse.
  void ReadRecords() { Records = true; }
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
    TDeclText Text;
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
    TDeclText SectionWords;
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

  /// The name read; its tokens are appended to `tokens` when given.
  std::string ParseQualifiedIdentifier(TDeclText* tokens = nullptr);
  std::unique_ptr<TFile> ParseUnit();
  std::unique_ptr<TFile> ParseProgramOrLibrary(TTokenKind keyword);
  std::unique_ptr<TFile> ParseFileHeader(TTokenKind keyword);
  void ParseInterfaceSection(TFile& unit);
  void ParseUses(TFile& unit);
  void ParseConstantSection(TFile& unit);
  /// One constant, the current token its name; `mark` is where its text
  /// begins.
  std::unique_ptr<TItem> ParseConstant(TFile& unit, std::size_t mark);
  void ParseTypeSection(TFile& unit);
  bool ParseTypeEntry(TFile& unit);
  std::optional<TCIOType> ClassLikeType();
  /// True when the record type whose first word ("packed", "bitpacked" or
  /// "record") is the current token declares, at its own level, more than
  /// fields and a variant part; reads nothing.
  bool RecordDeclaresMembers();
  /// True when the current token, at the start of a member of a record,
  /// begins one that is no field.
  bool StartsRecordMember();
  void ParseOtherType(TFile& unit, const std::string& name, const TDeclText& heading, const std::string& type_params,
                      const TRawComment& comment, std::size_t mark);
  void ParseVariableSection(TFile& unit);
  /// A name read in a group of variables or fields: a TGroupedItem when the
  /// group holds other names (`after_others`, or a "," follows).
  std::unique_ptr<TItem> NewGroupMember(std::string_view name, const TRawComment& comment, bool after_others);
  /// Each name's declaration: its name (`heads`), then `shared`; with
  /// verbatim texts, `verbatim_heads` then `verbatim_shared`. For a group of
  /// several names the shared text and its words are stored and read once.
  void SetGroupDeclarations(TFile& unit, std::vector<std::unique_ptr<TItem>>& group,
                            const std::vector<TDeclText>& heads, const TDeclText& shared,
                            const std::vector<TDeclText>& verbatim_heads, const TDeclText& verbatim_shared);
  /// Reads `shared`, the part of a group's declaration after each name, once:
  /// its words go to every name of `group` with the hints they carry.
  void ShareGroupReading(TFile& unit, std::vector<std::unique_ptr<TItem>>& group, const TDeclText& shared,
                         bool verbatim);
  void ParseLabelSection();
  /// `mark`: where the declaration begins in the lexer's kept text (its
  /// prefix, or the keyword).
  std::unique_ptr<TMethod> ParseFuncProc(TFile& unit, std::string_view prefix, TTokenKind keyword,
                                         TRoutineContext context, std::size_t mark);
  std::unique_ptr<TMethod> ParseOperator(TFile& unit, std::string_view prefix, TRoutineContext context,
                                         std::size_t mark);
  void ParseRoutineHeader(TDeclText& text, bool result_name);
  void ParseRoutineDirectives(TDeclText& text, TRoutineContext context);
  std::optional<TSkippedDeclaration> SkipDeclaration(bool may_end_body = false);
  TSkippedDeclaration SkipDeclarationOrRaise(std::string_view message);
  /// True when the current word continues the procedural type before it: a
  /// calling convention or hint, or any word right before a ";".
  bool IsProceduralDirective(TDeclarationKind kind);
  /// Appends the directives after a procedural type's ";" to `text`; false
  /// when the input ends inside one.
  bool SkipProceduralDirectives(TDeclText& text, TDeclarationKind kind);
  bool IsHintDirective() const;
  /// Reads hints and gives them to `item` (when given) as THint bits.
  void SkipHintDirectives(TFile& unit, TItem* item);
  [[noreturn]] void RaiseError(std::string_view message);
  void ParseCIO(TFile& unit, const std::string& name, const TDeclText& heading, const std::string& type_params,
                const TRawComment& raw_description, TCIOType cio_type, std::size_t mark);
  /// `heading_text` receives the heading as the classic pages write it:
  /// `heading` (name and type parameters), "=", the kind's words, ancestors
  /// and helped type.
  std::unique_ptr<TCIO> ParseCIOHeading(TFile& unit, const std::string& name, const TDeclText& heading,
                                        const std::string& type_params, const TRawComment& raw_description,
                                        TCIOType cio_type, std::size_t mark, TDeclText& heading_text);
  std::string ParseKindWords(TCIOType cio_type, TDeclText& heading_text, THelperKind& helper_kind);
  void ParseCIOAncestry(TCIO& cio, TDeclText& heading_text);
  void ParseCIOBody(TFile& unit, std::unique_ptr<TCIO> cio, const TDeclText& heading_text);
  TMemberStep ParseCIOMember(TFile& unit, TCIO& cio, TMemberState& state);
  TMemberStep ParseCIOWordMember(TFile& unit, TCIO& cio, TMemberState& state);
  /// Reads one entry of a type section inside `cio` (kept as its nested type
  /// when records are read).
  void ParseNestedType(TFile& unit, TCIO& cio, TVisibility visibility);
  /// VariantPart = "case" [Ident ":"] TypeName "of" Variant { ";" Variant }, up
  /// to the record's "end".
  void ParseVariantPart(TFile& unit, TCIO& cio, std::size_t mark);
  /// A type a type section declares: to the unit, or inside a class-like
  /// type (type_owner_) to that type's nested types.
  void AddTypeItem(TFile& unit, std::unique_ptr<TItem> item);
  /// A class-like type read whole: to the unit, or inside another one to
  /// its nested types, with `heading` ("TInner = class(TBase)") as its
  /// declaration there.
  void AddClassLike(TFile& unit, std::unique_ptr<TCIO> cio, const TDeclText& heading);
  /// The type name read; its tokens are appended to `tokens` when given.
  std::string ParseTypeName(TDeclText* tokens = nullptr);
  /// The list as written, with a blank after "," ":" and ";"; its tokens
  /// are appended to `tokens` when given.
  std::string ParseTypeParams(bool& equal_follows, TDeclText* tokens = nullptr);
  /// `section_words` are the words that open a class var section, as
  /// written ("class var"), empty elsewhere.
  void ParseFields(TFile& unit, TCIO& cio, TVisibility visibility, const TDeclText& section_words, bool& abandoned);
  /// Reads one property; the current token is "property", or with
  /// `after_keyword` the property's name (further entries of a section).
  std::unique_ptr<TProperty> ParseProperty(TFile& unit, std::size_t mark, bool after_keyword = false);
  void SkipAttribute();
  bool SkipBracketedModifiers(TDeclText& text);

  /// True when the current word is a declaration's own name: the token after
  /// it is ":" or ",".
  bool StartsDeclaration();
  /// The kind and text of the token after the current one.
  TTokenKind PeekToken(std::string* text = nullptr);
  /// The kind of the token after that.
  TTokenKind PeekSecondToken();
  bool OpensTypeBody();
  bool IsRoutineDirective(TRoutineContext context);
  /// Identifiers, and the reserved words that are names outside statements.
  bool IsNameToken() const;
  std::string NameText() const;
  bool IsWord(std::string_view word) const;
  void Progress(const std::string& line) const;
  /// Where the current token begins in the lexer's kept text.
  std::size_t Mark() const { return Lexer->VerbatimMark(); }
  /// With verbatim texts kept: the source text from `mark` up to the
  /// current token (with `through`, the current token too), with its
  /// tokens; empty otherwise.
  TDeclText VerbatimSince(std::size_t mark, bool through = false) const;
  /// Gives `item` its classic declaration `text`, of `kind`: the text, what
  /// its words are (unless the verbatim text is the one pages show), its
  /// hints and, for a routine, its heading's parts.
  void SetDeclaration(TFile& unit, TItem& item, const TDeclText& text, TDeclKind kind,
                      const TDeclText* own_type_params = nullptr);
  /// Sets the item's verbatim text to what the source holds from `mark` up
  /// to the current token (with `through`, the current token too), and
  /// reads its words, as `kind`.
  void SetVerbatim(TFile& unit, TItem& item, std::size_t mark, TDeclKind kind,
                   const TDeclText* own_type_params = nullptr, bool through = false);
  /// As SetVerbatim, with the verbatim text given.
  void SetVerbatimText(TFile& unit, TItem& item, const TDeclText& text, TDeclKind kind,
                       const TDeclText* own_type_params = nullptr);
  /// Keeps what reading_ found on `item`: hints and words, the words of its
  /// verbatim text when `verbatim`.
  void KeepReading(TFile& unit, TItem& item, bool verbatim);
  /// The type parameters in force for a member or routine: its own
  /// (`own`, as written) and its class's.
  std::span<const std::string> GenericNames(const TDeclText* own);

  bool Verbatim = false;
  bool AllRoles = false;
  bool Records = false;
  /// With Records: the class-like type whose type section is being read,
  /// and the visibility of that section; none outside class bodies.
  TCIO* type_owner_ = nullptr;
  TVisibility type_visibility_ = vsPublic;
  /// What ReadDeclaration found last; kept to reuse its room.
  TDeclReading reading_;
  TOwnNameTokens own_name_tokens_;
  /// The type parameters of the class-like types being read, innermost
  /// last, and the names in force for the current declaration.
  std::vector<std::vector<std::string>> class_generics_;
  std::vector<std::string> generic_names_;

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
