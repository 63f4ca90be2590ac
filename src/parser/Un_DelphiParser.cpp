#include "parser/Un_DelphiParser.h"

#include <algorithm>
#include <optional>

#include "lexer/pascal_words.h"
#include "platform/platform.h"
#include "platform/text.h"

using platform::SameName;

namespace {

// Words that make a class-like type in Free Pascal's Objective-C, C++ and
// Java modes.
constexpr std::string_view kForeignClassWords[] = {"objcclass", "cppclass", "javaclass"};
constexpr std::string_view kForeignInterfaceWords[] = {"objcprotocol", "javainterface", "objccategory"};

bool IsWordToken(TTokenKind kind) {
  return kind == tokIdentifier || kind == tokNumber || kind == tokString || kind >= tokAnd;
}

// The visibility a section word gives; false for other words.
bool VisibilityOf(TStandardDirective directive, TVisibility& visibility) {
  switch (directive) {
    case sdPrivate: visibility = vsPrivate; return true;
    case sdProtected: visibility = vsProtected; return true;
    case sdPublic: visibility = vsPublic; return true;
    case sdPublished: visibility = vsPublished; return true;
    case sdAutomated: visibility = vsAutomated; return true;
    default: return false;
  }
}

// How many type parameters a generic declares, at most 255.
uint8_t GenericArityOf(const TDeclText& type_params) {
  std::vector<std::string> names;
  AddGenericNames(type_params, names);
  return static_cast<uint8_t>(std::min<std::size_t>(names.size(), 255));
}

// What a member that may take words after its ";" declares.
TDeclKind MemberKind(const TItem& member) {
  return dynamic_cast<const TProperty*>(&member) != nullptr ? TDeclKind::kProperty : TDeclKind::kRoutine;
}

bool IsVisibilityWord(std::string_view word) {
  TVisibility visibility = vsPublic;
  return VisibilityOf(StandardDirectiveIndex(word), visibility) || SameName(word, "strict");
}

}  // namespace

TDelphiParser::TDelphiParser(const std::string& file_name, const std::vector<std::string>& include_paths,
                             TConditionalSymbols& defines, Diagnostics& messages, bool xml_doc)
    : FileName(file_name),
      Lexer(std::make_unique<TDelphiLexAn>(file_name, include_paths, defines, !messages.Verbose(),
                                           TLexOptions{.XmlDoc = xml_doc})),
      Messages(messages) {}

TDelphiParser::TDelphiParser(std::unique_ptr<TDelphiLexAn> lexer, Diagnostics& messages)
    : FileName(lexer->MainFileName()), Lexer(std::move(lexer)), Messages(messages) {}

void TDelphiParser::KeepVerbatim() {
  Verbatim = true;
  Lexer->KeepVerbatim();
}

TDeclText TDelphiParser::VerbatimSince(std::size_t mark, bool through) const {
  if (!Verbatim) return {};
  return TDeclText(through ? Lexer->VerbatimThrough(mark) : Lexer->VerbatimSince(mark),
                   Lexer->VerbatimTokensSince(mark, through));
}

std::span<const std::string> TDelphiParser::GenericNames(const TDeclText* own) {
  // Most declarations have no type parameters of their own: the class's
  // are used as they are.
  if (own == nullptr || own->empty()) {
    if (class_generics_.empty()) return {};
    return class_generics_.back();
  }
  generic_names_.clear();
  if (!class_generics_.empty()) generic_names_ = class_generics_.back();
  AddGenericNames(*own, generic_names_);
  return generic_names_;
}

void TDelphiParser::KeepReading(TFile& unit, TItem& item, bool verbatim) {
  if (reading_.HasMessage) unit.DeprecationMessages[&item].Assign(Texts(), reading_.Message);
  ApplyReading(reading_, item, Texts(), verbatim, AllRoles, &own_name_tokens_);
}

void TDelphiParser::SetDeclaration(TFile& unit, TItem& item, const TDeclText& text, TDeclKind kind,
                                   const TDeclText* own_type_params) {
  ReadDeclaration(text, kind, item.Name, GenericNames(own_type_params), reading_);
  // The item's name is where the declaration writes it, most often.
  const auto own = std::find_if(reading_.Spans.begin(), reading_.Spans.end(),
                                [](const TDeclSpan& span) { return span.Role == trOwnName; });
  if (own != reading_.Spans.end())
    item.SetFullDeclaration(Texts(), text.Text(), own->Offset, own->Length);
  else
    item.FullDeclaration.Assign(Texts(), text.Text());
  item.IsTypeAlias = reading_.TypeAlias;
  // With verbatim texts the spans of the verbatim text replace these where
  // there is one.
  KeepReading(unit, item, false);
}

void TDelphiParser::SetVerbatim(TFile& unit, TItem& item, std::size_t mark, TDeclKind kind,
                                const TDeclText* own_type_params, bool through) {
  if (Verbatim) SetVerbatimText(unit, item, VerbatimSince(mark, through), kind, own_type_params);
}

void TDelphiParser::SetVerbatimText(TFile& unit, TItem& item, const TDeclText& text, TDeclKind kind,
                                    const TDeclText* own_type_params) {
  if (!text.empty() && item.Tokens != nullptr && !item.Tokens->OfVerbatimText() &&
      text.Text() == item.FullDeclaration.view()) {
    // Written as it was read (most short declarations): the words found in
    // it are those of the text as written, and the characters are shared.
    item.SetVerbatimDeclaration(Texts(), item.FullDeclaration);
    reading_.Clear();
    for (const TDeclSpan span : item.Tokens->Spans()) reading_.Spans.push_back(span);
    item.Tokens = KeptTokens(reading_, Texts(), true, AllRoles, &own_name_tokens_);
    return;
  }
  item.SetVerbatimDeclaration(Texts(), text.Text());
  if (text.empty()) return;
  ReadDeclaration(text, kind, item.Name, GenericNames(own_type_params), reading_);
  KeepReading(unit, item, true);
}

void TDelphiParser::Progress(const std::string& line) const { Messages.Progress(line); }

void TDelphiParser::RaiseError(std::string_view message) { Lexer->Raise<EDelphiParser>(message); }

// ---- Small helpers -----------------------------------------------------------

bool TDelphiParser::IsNameToken() const {
  switch (Token()) {
    case tokIdentifier:
    // Directives of the language that the keyword table holds as reserved
    // words: outside statements they are ordinary names.
    case tokAt: case tokOn: case tokPackage: case tokOut:
      return true;
    default:
      return false;
  }
}

std::string TDelphiParser::NameText() const {
  return Token() == tokIdentifier ? TokenText() : Lexer->KeywordSpelling();
}

bool TDelphiParser::IsWord(std::string_view word) const {
  return Token() == tokIdentifier && SameName(TokenText(), word);
}

TTokenKind TDelphiParser::PeekToken(std::string* text) {
  const TDelphiLexAnState state = Lexer->SaveState();
  Advance();
  const TTokenKind kind = Token();
  if (text != nullptr) *text = TokenText();
  Lexer->RestoreState(state);
  return kind;
}

TTokenKind TDelphiParser::PeekSecondToken() {
  const TDelphiLexAnState state = Lexer->SaveState();
  Advance();
  Advance();
  const TTokenKind kind = Token();
  Lexer->RestoreState(state);
  return kind;
}

bool TDelphiParser::StartsDeclaration() {
  const TTokenKind next = PeekToken();
  return next == tokColon || next == tokComma;
}

bool TDelphiParser::IsHintDirective() const {
  return Token() == tokLibrary || (Token() == tokIdentifier && HintOf(TokenText()) != hwNone);
}

// Hints = { ("platform" | "deprecated" [String] | "experimental" | "unimplemented" | "library") }
void TDelphiParser::SkipHintDirectives(TFile& unit, TItem* item) {
  while (IsHintDirective()) {
    const uint8_t hint = Token() == tokLibrary ? uint8_t{hnLibrary} : HintBit(HintOf(TokenText()));
    if (item != nullptr) item->Hints |= hint;
    Advance();
    if (Token() == tokString) {
      if (item != nullptr && hint == hnDeprecated)
        unit.DeprecationMessages[item].Assign(Texts(), PascalStringValue(TokenText()));
      Advance();
    }
  }
}

// Attribute = "[" ... "]"
void TDelphiParser::SkipAttribute() {
  int depth = 0;
  do {
    if (Token() == tokLBracket) ++depth;
    if (Token() == tokRBracket) --depth;
    Advance();
  } while (depth > 0 && Token() != tokEndOfInput);
}

// QualifiedIdent = Ident { "." Ident }
std::string TDelphiParser::ParseQualifiedIdentifier(TDeclText* tokens) {
  if (!IsNameToken()) Lexer->CheckToken(TTokenSet{tokIdentifier});
  std::string name = NameText();
  if (tokens != nullptr) tokens->Token(tokIdentifier, name);
  Advance();
  while (Token() == tokPeriod) {
    Advance();
    if (!IsNameToken()) Lexer->CheckToken(TTokenSet{tokIdentifier});
    const std::size_t part = name.size() + 1;
    name += '.';
    name += NameText();
    if (tokens != nullptr) {
      tokens->Token(tokPeriod, ".");
      tokens->Token(tokIdentifier, std::string_view(name).substr(part));
    }
    Advance();
  }
  return name;
}

// TypeParams = "<" ... ">", written with a blank after "," ":" and ";".
// A ">=" that closes the list ("TList<T>=class") also stands for the "=".
std::string TDelphiParser::ParseTypeParams(bool& equal_follows, TDeclText* tokens) {
  equal_follows = false;
  TDeclText text;
  int depth = 0;
  bool previous_word = false;
  do {
    const TTokenKind kind = Token();
    if (kind == tokEndOfInput) break;
    if (kind == tokLess) ++depth;
    if (kind == tokGreater) --depth;
    if (kind == tokGreaterEqual) {
      --depth;
      text.Token(tokGreater, ">");
      Advance();
      if (depth == 0) {
        equal_follows = true;
        break;
      }
      continue;
    }
    const bool word = IsWordToken(kind);
    if (word && previous_word) text.Raw(' ');
    text.Token(kind, TokenText());
    if (kind == tokComma || kind == tokColon || kind == tokSemicolon) text.Raw(' ');
    previous_word = word;
    Advance();
  } while (depth > 0);
  if (tokens != nullptr) tokens->Append(text);
  return text.Text();
}

// TypeName = ["specialize"] QualifiedIdent [TypeParams]
std::string TDelphiParser::ParseTypeName(TDeclText* tokens) {
  if (IsWord("specialize")) Advance();
  std::string name = ParseQualifiedIdentifier(tokens);
  if (Token() == tokLess) {
    bool equal_follows = false;
    name += ParseTypeParams(equal_follows, tokens);
  }
  return name;
}

// ---- Files -------------------------------------------------------------------

// File = ("unit" | "program" | "library" | "package") QualifiedIdent ";" ...
std::unique_ptr<TFile> TDelphiParser::Parse() {
  std::unique_ptr<TFile> unit;
  Keyword = Token();
  switch (Token()) {
    case tokUnit: unit = ParseUnit(); break;
    case tokProgram:
    case tokLibrary: unit = ParseProgramOrLibrary(Token()); break;
    // Its requires and contains clauses name packages and units, not files.
    case tokPackage: unit = ParseFileHeader(tokPackage); break;
    default:
      Keyword = tokEndOfInput;
      return nullptr;
  }
  // Declarations were added in the order of the source: the lists take
  // theirs once, now that the unit is complete.
  unit->SortLists();
  unit->UsesObjPas = Lexer->ModeUsesObjPas();
  return unit;
}

std::unique_ptr<TFile> TDelphiParser::ParseFileHeader(TTokenKind keyword) {
  Expect(keyword);
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  std::string name = ParseQualifiedIdentifier();
  auto unit = std::make_unique<TFile>(texts_, std::move(name), comment.Text, comment.Place);
  unit->SetPlace(place);
  SkipHintDirectives(*unit, unit.get());  // unit Foo deprecated 'use Bar';
  Expect(tokSemicolon);
  return unit;
}

// Unit = "unit" QualifiedIdent ";" InterfaceSection
std::unique_ptr<TFile> TDelphiParser::ParseUnit() {
  auto unit = ParseFileHeader(tokUnit);
  ParseInterfaceSection(*unit);
  return unit;
}

// Program = ("program" | "library") QualifiedIdent ";" { UsesClause }
std::unique_ptr<TFile> TDelphiParser::ParseProgramOrLibrary(TTokenKind keyword) {
  auto unit = ParseFileHeader(keyword);
  while (Token() == tokUses) ParseUses(*unit);
  return unit;
}

// InterfaceSection = "interface" { UsesClause } { Section } "implementation"
void TDelphiParser::ParseInterfaceSection(TFile& unit) {
  Expect(tokInterface);
  while (Token() == tokUses) ParseUses(unit);
  if (Messages.Verbose()) Progress("Parsing " + unit.Name + " ...");
  while (Token() != tokImplementation) {
    // Top-level declarations never reach back: the kept text before this
    // one can go.
    if (Verbatim) Lexer->DropVerbatim();
    const std::size_t mark = Mark();
    switch (Token()) {
      case tokSemicolon:
        Advance();
        break;
      case tokConst:
      case tokResourcestring:
        ParseConstantSection(unit);
        break;
      case tokType:
        ParseTypeSection(unit);
        break;
      case tokVar:
      case tokThreadvar:
        ParseVariableSection(unit);
        break;
      case tokProcedure:
      case tokFunction:
        unit.AddFuncProc(ParseFuncProc(unit, {}, Token(), TRoutineContext::kUnit, mark));
        break;
      case tokLabel:
        ParseLabelSection();
        break;
      case tokLBracket:
        SkipAttribute();
        break;
      case tokProperty: {
        // Unit-level properties (Free Pascal) are documented with the
        // variables they stand for; one "property" may start several.
        bool after_keyword = false;
        do {
          auto prop = ParseProperty(unit, after_keyword ? Mark() : mark, after_keyword);
          auto item = std::make_unique<TItem>(Texts(), prop->Name, prop->RawDescription(), prop->RawDescription().Place());
          item->Line = prop->Line;
          item->Column = prop->Column;
          item->FileIndex = prop->FileIndex;
          item->FullDeclaration = prop->FullDeclaration;
          item->SetVerbatimDeclaration(Texts(), prop->VerbatimDeclaration());
          item->Tokens = prop->Tokens;
          item->Hints = prop->Hints;
          if (const auto message = unit.DeprecationMessages.find(prop.get());
              message != unit.DeprecationMessages.end()) {
            unit.DeprecationMessages[item.get()] = message->second;
            unit.DeprecationMessages.erase(prop.get());
          }
          unit.AddVariable(std::move(item));
          after_keyword = true;
        } while (IsNameToken() && TTokenSet{tokColon, tokLBracket}.Contains(PeekToken()));
        break;
      }
      case tokIdentifier:
        if (IsWord("operator")) {
          unit.AddFuncProc(ParseOperator(unit, {}, TRoutineContext::kUnit, mark));
          break;
        }
        if (IsWord("generic")) {
          const TTokenKind next = PeekToken();
          if (next == tokProcedure || next == tokFunction) {
            Advance();
            unit.AddFuncProc(ParseFuncProc(unit, "generic", Token(), TRoutineContext::kUnit, mark));
            break;
          }
        }
        RaiseError("Unknown construct encountered.");
      default:
        RaiseError("Unknown construct encountered.");
    }
  }
}

// UsesClause = "uses" Name ["in" String] { "," Name ["in" String] } ";"
void TDelphiParser::ParseUses(TFile& unit) {
  Expect(tokUses);
  if (!unit.UsedUnits) unit.UsedUnits.emplace();
  do {
    std::string name = ParseQualifiedIdentifier();
    unit.UsedUnitNames.push_back(name);
    if (Token() == tokIn) {
      Advance();
      const std::string& text = TokenText();
      name = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    }
    unit.UsedUnits->push_back(std::move(name));
    while (Token() != tokComma && Token() != tokSemicolon && Token() != tokEndOfInput) Advance();
    if (Token() == tokComma) Advance();
  } while (Token() != tokSemicolon);
  Expect(tokSemicolon);
}

// ---- Constants, types, variables --------------------------------------------

// ConstSection = ("const" | "resourcestring") { QualifiedIdent Rest ";" }
void TDelphiParser::ParseConstantSection(TFile& unit) {
  Advance();
  for (;;) {
    while (Token() == tokLBracket) SkipAttribute();
    if (!IsNameToken()) break;
    if ((IsWord("operator") || IsWord("generic")) && !TTokenSet{tokEqual, tokColon}.Contains(PeekToken())) break;
    if (Verbatim) Lexer->DropVerbatim();
    unit.AddConstant(ParseConstant(unit, Mark()));
  }
}

// Constant = QualifiedIdent Rest ";" [ProceduralDirectives]
std::unique_ptr<TItem> TDelphiParser::ParseConstant(TFile& unit, std::size_t mark) {
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  TDeclText text;
  std::string name = ParseQualifiedIdentifier(&text);
  auto item = std::make_unique<TItem>(Texts(), name, comment.Text, comment.Place);
  item->SetPlace(place);
  if (Messages.Verbose()) Progress("Parsing constant " + name);
  const TSkippedDeclaration rest = SkipDeclarationOrRaise("Could not skip declaration of constant " + name);
  if (!rest.Text.empty() && rest.Text.Text()[0] == '=') text.Raw(' ');
  text.Append(rest.Text);
  if (rest.Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kConstant))
    RaiseError("Could not skip declaration of constant " + name);
  SetDeclaration(unit, *item, text, TDeclKind::kConstant);
  SetVerbatim(unit, *item, mark, TDeclKind::kConstant);
  return item;
}

// TypeSection = "type" { TypeEntry }
void TDelphiParser::ParseTypeSection(TFile& unit) {
  Advance();
  do {
    if (Verbatim) Lexer->DropVerbatim();
  } while (ParseTypeEntry(unit));
}

// TypeEntry = {Attribute} ["generic"] QualifiedIdent [TypeParams] ( ";" | "=" TypeDecl )
// False, reading nothing, when the current token starts no type entry.
bool TDelphiParser::ParseTypeEntry(TFile& unit) {
  while (Token() == tokLBracket) SkipAttribute();
  const std::size_t mark = Mark();
  if (IsWord("generic") && PeekToken() == tokIdentifier) Advance();
  if (!IsNameToken()) return false;
  if (IsWord("operator") || IsWord("generic")) {
    const TTokenKind next = PeekToken();
    if (next != tokEqual && next != tokLess && next != tokSemicolon && next != tokPeriod) return false;
    // "operator < (" declares the operator "<" after the section, where
    // "operator<T> =" would be a generic type of that name.
    if (next == tokLess && IsWord("operator") && PeekSecondToken() == tokLParen) return false;
  }
  type_place_ = TokenPlace();
  TDeclText heading;
  std::string name = ParseQualifiedIdentifier(&heading);
  std::string type_params;
  bool equal_follows = false;
  if (Token() == tokLess) type_params = ParseTypeParams(equal_follows, &heading);
  TRawComment comment = TakeComment();
  if (Messages.Verbose()) Progress("Parsing type " + name);
  if (!equal_follows) {
    if (Token() == tokSemicolon) {
      Advance();
      return true;
    }
    Expect(tokEqual);
  }
  if (const std::optional<TCIOType> cio_type = ClassLikeType()) {
    ParseCIO(unit, name, heading, type_params, comment, *cio_type, mark);
  } else {
    ParseOtherType(unit, name, heading, type_params, comment, mark);
  }
  return true;
}

// ClassLikeType = ["packed"] ("class" | "object") | "interface" | "dispinterface"
//               | ("record" | "type") "helper" ("for" | "(") | ForeignClassWord
// The kind of class-like type the current token starts, reading nothing;
// none for every other type.
std::optional<TCIOType> TDelphiParser::ClassLikeType() {
  std::string next_word;
  switch (Token()) {
    case tokClass: return ctClass;
    case tokDispinterface: return ctDispInterface;
    case tokInterface: return ctInterface;
    case tokObject: return ctObject;
    case tokPacked: {
      const TTokenKind next = PeekToken();
      if (next == tokClass || next == tokObject) return next == tokClass ? ctClass : ctObject;
      if (next == tokRecord && Records && RecordDeclaresMembers()) return ctRecord;
      return std::nullopt;
    }
    case tokRecord:
    case tokType: {
      // Helpers extend a record or a simple type with methods:
      // "record helper for T", "type helper(TBase) for T".
      if (PeekToken(&next_word) != tokIdentifier || !SameName(next_word, "helper")) {
        if (Token() == tokRecord && Records && RecordDeclaresMembers()) return ctRecord;
        return std::nullopt;
      }
      const TDelphiLexAnState state = Lexer->SaveState();
      Advance();
      Advance();
      const bool helper = Token() == tokFor || Token() == tokLParen;
      Lexer->RestoreState(state);
      if (helper) return ctClass;
      return std::nullopt;
    }
    case tokIdentifier:
      for (std::string_view word : kForeignClassWords) {
        if (IsWord(word)) return ctClass;
      }
      for (std::string_view word : kForeignInterfaceWords) {
        if (IsWord(word)) return ctInterface;
      }
      if (IsWord("bitpacked") && Records && PeekToken() == tokRecord && RecordDeclaresMembers()) return ctRecord;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Record = ["packed" | "bitpacked"] "record" { Member } "end"
// The record's own level is where its members start: a record type among
// its fields ("P: record X: Integer; end;") and parentheses lie deeper. A
// record ends its search at the first member that is no field, so that
// each record is read ahead over its fields once: a nested record type
// starts with a type section, which ends the search of the one around it.
bool TDelphiParser::RecordDeclaresMembers() {
  const TDelphiLexAnState state = Lexer->SaveState();
  if (Token() != tokRecord) Advance();
  Advance();
  bool members = false;
  bool member_start = true;
  bool variant_part = false;
  int depth = 0;
  while (Token() != tokEndOfInput) {
    const TTokenKind token = Token();
    if (depth == 0 && token == tokEnd) break;
    if (depth == 0 && member_start && token == tokLBracket) {
      SkipAttribute();
      continue;
    }
    if (depth == 0 && member_start && !variant_part && StartsRecordMember()) {
      members = true;
      break;
    }
    switch (token) {
      case tokCase: variant_part = variant_part || depth == 0; break;
      case tokLParen: case tokRecord: ++depth; break;
      case tokRParen: case tokEnd: --depth; break;
      default: break;
    }
    member_start = depth == 0 && (token == tokSemicolon || token == tokVar);
    Advance();
  }
  Lexer->RestoreState(state);
  return members;
}

bool TDelphiParser::StartsRecordMember() {
  switch (Token()) {
    case tokProcedure: case tokFunction: case tokConstructor: case tokDestructor: case tokProperty:
    // class var, class procedure, class operator; constant and type sections.
    case tokClass: case tokConst: case tokType:
      return true;
    case tokIdentifier:
      return (IsWord("operator") || IsWord("generic") || IsVisibilityWord(TokenText())) && !StartsDeclaration();
    default:
      return false;
  }
}

// OtherType = Rest ";" [ProceduralDirectives]
void TDelphiParser::ParseOtherType(TFile& unit, const std::string& name, const TDeclText& heading,
                                   const std::string& type_params, const TRawComment& comment, std::size_t mark) {
  const TSkippedDeclaration rest = SkipDeclarationOrRaise("Could not skip rest of declaration");
  TDeclText text = heading;
  text.Raw(' ');
  text.Token(tokEqual, "=");
  text.Raw(' ');
  text.Append(rest.Text);
  if (rest.Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kType))
    RaiseError("Could not skip rest of declaration");
  std::unique_ptr<TItem> item;
  if (type_params.empty()) {
    item = std::make_unique<TItem>(Texts(), name, comment.Text, comment.Place);
  } else {
    auto generic = std::make_unique<TGenericType>(Texts(), name, comment.Text, comment.Place);
    generic->GenericParams.Assign(Texts(), type_params);
    generic->GenericArity = GenericArityOf(heading.Tail(name.size()));
    item = std::move(generic);
  }
  item->SetPlace(type_place_);
  const TDeclText own_params = heading.Tail(name.size());
  SetDeclaration(unit, *item, text, TDeclKind::kType, &own_params);
  SetVerbatim(unit, *item, mark, TDeclKind::kType, &own_params);
  AddTypeItem(unit, std::move(item));
}

void TDelphiParser::AddTypeItem(TFile& unit, std::unique_ptr<TItem> item) {
  if (type_owner_ == nullptr) return unit.AddType(std::move(item));
  item->Visibility = type_visibility_;
  type_owner_->AddType(std::move(item));
}

void TDelphiParser::AddClassLike(TFile& unit, std::unique_ptr<TCIO> cio, const TDeclText& heading) {
  if (type_owner_ == nullptr) return unit.AddCIO(std::move(cio));
  // A type of its own among its owner's nested types (only the records'
  // runs keep them): its row there shows its heading, its page its members.
  const TDeclText own_params = heading.Tail(cio->Name.size());
  TDeclTokens* const verbatim_tokens = cio->Tokens;
  SetDeclaration(unit, *cio, heading, TDeclKind::kClassHeading, &own_params);
  if (!cio->VerbatimDeclaration().empty()) cio->Tokens = verbatim_tokens;
  AddTypeItem(unit, std::move(cio));
}

// VarSection = ("var" | "threadvar") { Ident { "," Ident } ":" Rest ";" { Directive Rest ";" } }
void TDelphiParser::ParseVariableSection(TFile& unit) {
  Advance();
  for (;;) {
    while (Token() == tokLBracket) SkipAttribute();
    if (!IsNameToken()) break;
    if ((IsWord("operator") || IsWord("generic")) && !StartsDeclaration()) break;
    if (Verbatim) Lexer->DropVerbatim();
    std::vector<std::unique_ptr<TItem>> group;
    // Each name as written and read, and where the last one begins: the
    // text after it belongs to every variable of the group.
    std::vector<TDeclText> written_names;
    std::vector<TDeclText> names;
    std::size_t last_name = 0;
    do {
      TRawComment comment = TakeComment();
      const TSourcePlace place = TokenPlace();
      last_name = Mark();
      std::string name = ParseQualifiedIdentifier(&names.emplace_back());
      if (Verbatim) written_names.push_back(VerbatimSince(last_name));
      group.push_back(NewGroupMember(name, comment, !group.empty()));
      group.back()->SetPlace(place);
      if (Token() == tokComma) Advance();
    } while (Token() != tokColon);
    Expect(tokColon);
    const TSkippedDeclaration type = SkipDeclarationOrRaise("Could not skip constant declaration");
    // Directive parts after the type (absolute, external 'lib' name 'x';)
    // follow; a word followed by ":" or "," is the next variable. After
    // standard directive words the declaration shows the last part; with
    // other words (cvar; external;) or after a procedural type with its
    // calling convention it shows the type and every part.
    TDeclText text = type.Text;
    bool other_words = type.Procedural;
    if (type.Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kVariable))
      RaiseError("Could not skip constant declaration");
    // The text of the last part read, shown alone after standard words.
    TDeclText last_part = type.Text;
    for (;;) {
      if (Token() != tokIdentifier) break;
      const bool standard = StandardDirectiveIndex(TokenText()) != sdNone;
      if ((!standard && PeekToken() != tokSemicolon) || StartsDeclaration()) break;
      other_words = other_words || !standard;
      last_part = SkipDeclarationOrRaise("Could not skip constant declaration").Text;
      text.Raw(' ');
      text.Append(last_part);
    }
    if (!other_words) text = last_part;
    const TDeclText rest = Verbatim ? VerbatimSince(last_name).Tail(written_names.back().Text().size()) : TDeclText();
    TDeclText shared;
    shared.Token(tokColon, ":");
    shared.Raw(' ');
    shared.Append(text);
    SetGroupDeclarations(unit, group, names, shared, written_names, rest);
    for (auto& item : group) unit.AddVariable(std::move(item));
  }
}

std::unique_ptr<TItem> TDelphiParser::NewGroupMember(std::string_view name, const TRawComment& comment,
                                                     bool after_others) {
  if (after_others || Token() == tokComma)
    return std::make_unique<TGroupedItem>(Texts(), name, comment.Text, comment.Place);
  return std::make_unique<TItem>(Texts(), name, comment.Text, comment.Place);
}

void TDelphiParser::SetGroupDeclarations(TFile& unit, std::vector<std::unique_ptr<TItem>>& group,
                                         const std::vector<TDeclText>& heads, const TDeclText& shared,
                                         const std::vector<TDeclText>& verbatim_heads,
                                         const TDeclText& verbatim_shared) {
  if (group.size() == 1) {
    TDeclText declaration = heads[0];
    declaration.Append(shared);
    SetDeclaration(unit, *group[0], declaration, TDeclKind::kVariable);
    if (Verbatim) {
      TDeclText written = verbatim_heads[0];
      written.Append(verbatim_shared);
      SetVerbatimText(unit, *group[0], written, TDeclKind::kVariable);
    }
    return;
  }
  for (std::size_t i = 0; i < group.size(); ++i) {
    SetDeclaration(unit, *group[i], heads[i], TDeclKind::kVariable);
    if (Verbatim) SetVerbatimText(unit, *group[i], verbatim_heads[i], TDeclKind::kVariable);
  }
  ShareGroupReading(unit, group, shared, false);
  if (Verbatim) ShareGroupReading(unit, group, verbatim_shared, true);
}

void TDelphiParser::ShareGroupReading(TFile& unit, std::vector<std::unique_ptr<TItem>>& group,
                                      const TDeclText& shared, bool verbatim) {
  ReadDeclaration(shared, TDeclKind::kVariable, {}, GenericNames(nullptr), reading_);
  const CompactText text(Texts(), shared.Text());
  // The pages show the verbatim text when there is one: only its words are
  // kept then.
  TDeclTokens* const tokens = verbatim || !Verbatim ? KeptTokens(reading_, Texts(), verbatim, AllRoles) : nullptr;
  for (auto& item : group) {
    auto& member = static_cast<TGroupedItem&>(*item);
    (verbatim ? member.GroupVerbatim : member.GroupDeclaration) = text;
    if (tokens != nullptr) member.GroupTokens = tokens;
    member.Hints |= reading_.Hints;
    if (reading_.HasMessage) unit.DeprecationMessages[&member].Assign(Texts(), reading_.Message);
  }
}

void TDelphiParser::ParseLabelSection() { SkipDeclaration(); }

// ---- Routines ----------------------------------------------------------------

bool TDelphiParser::IsRoutineDirective(TRoutineContext context) {
  // "library" is a hint here, as "platform" is.
  if (Token() == tokInline || Token() == tokLibrary) return true;
  if (Token() != tokIdentifier) return false;
  const bool directive = IsRoutineDirectiveWord(TokenText());
  if (SameName(TokenText(), "operator") || SameName(TokenText(), "generic")) return false;
  if (context == TRoutineContext::kClass && (IsVisibilityWord(TokenText()) || IsWord("default"))) return false;
  const TTokenKind next = PeekToken();
  // A word followed by ":" or "," is the name of the next member.
  if (next == tokColon || next == tokComma) return false;
  if (directive) return true;
  // Other words (calling-convention macros such as "extdecl"): at unit level
  // nothing else can follow a routine, in a class only a field can.
  return context == TRoutineContext::kUnit || next == tokSemicolon;
}

// Modifiers = "[" Ident [":" String] { "," ... } "]" ";"  (Free Pascal)
bool TDelphiParser::SkipBracketedModifiers(TDeclText& text) {
  const TDelphiLexAnState state = Lexer->SaveState();
  TDeclText modifiers;
  int depth = 0;
  do {
    if (Token() == tokLBracket) ++depth;
    if (Token() == tokRBracket) --depth;
    if (!modifiers.empty() && Token() != tokComma && Token() != tokColon && Token() != tokRBracket &&
        modifiers.back() != '[')
      modifiers.Raw(' ');
    modifiers.Token(Token(), TokenText());
    Advance();
  } while (depth > 0 && Token() != tokEndOfInput);
  if (Token() != tokSemicolon) {
    // An attribute of the next declaration, not modifiers of this one.
    Lexer->RestoreState(state);
    return false;
  }
  Advance();
  text.Raw(' ');
  text.Append(modifiers);
  text.Token(tokSemicolon, ";");
  return true;
}

// Header = { Token } up to the ";" outside parentheses.
void TDelphiParser::ParseRoutineHeader(TDeclText& text, bool result_name) {
  int depth = 0;
  bool previous_word = true;
  TTokenKind previous = tokIdentifier;
  while (!(Token() == tokSemicolon && depth == 0) && Token() != tokEndOfInput) {
    const bool word = IsWordToken(Token());
    // Two words in a row ("array of const") keep a blank between them, and
    // so does an operator's result name after its parameters.
    if (word && !text.empty() && text.back() != ' ' &&
        (previous_word || (result_name && previous == tokRParen && depth == 0)))
      text.Raw(' ');
    text.Token(Token(), TokenText());
    switch (Token()) {
      case tokSemicolon: case tokComma: case tokColon: case tokConst: case tokOut: case tokVar:
        text.Raw(' ');
        break;
      case tokLParen: ++depth; break;
      case tokRParen: --depth; break;
      default: break;
    }
    previous_word = word;
    previous = Token();
    Advance();
  }
  Advance();
  text.Token(tokSemicolon, ";");
}

// Directives = { Directive { Argument } ";" | Modifiers }
void TDelphiParser::ParseRoutineDirectives(TDeclText& text, TRoutineContext context) {
  for (;;) {
    if (Token() == tokLBracket) {
      if (!SkipBracketedModifiers(text)) return;
      continue;
    }
    if (!IsRoutineDirective(context)) return;
    text.Raw(' ');
    text.Token(Token(), TokenText());
    Advance();
    while (Token() != tokSemicolon && Token() != tokEndOfInput) {
      text.Raw(' ');
      text.Token(Token(), TokenText());
      Advance();
    }
    // Not Expect: it would pass over a hint after the ";", which belongs to
    // this routine's text.
    if (Token() != tokSemicolon) Expect(tokSemicolon);
    Advance();
    text.Token(tokSemicolon, ";");
  }
}

namespace {

// Words before a routine's keyword ("class", "generic") as tokens.
void AppendPrefix(TDeclText& text, std::string_view prefix) {
  while (!prefix.empty()) {
    const std::size_t blank = prefix.find(' ');
    const std::string_view word = prefix.substr(0, blank);
    text.Token(SameName(word, "class") ? tokClass : tokIdentifier, word);
    text.Raw(' ');
    prefix = blank == std::string_view::npos ? std::string_view() : prefix.substr(blank + 1);
  }
}

}  // namespace

// Routine = Keyword QualifiedIdent [TypeParams] Header ";" { Directive { Argument } ";" }
// In a class, a method resolution clause (function IFoo.Get = GetFoo;
// function IBar<Integer>.Get = GetInt;) is read over and gives none: it
// declares no member.
std::unique_ptr<TMethod> TDelphiParser::ParseFuncProc(TFile& unit, std::string_view prefix, TTokenKind keyword,
                                                      TRoutineContext context, std::size_t mark) {
  const std::string keyword_text = TokenText();
  Advance();
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  TDeclText text;
  AppendPrefix(text, prefix);
  text.Token(keyword, keyword_text);
  text.Raw(' ');
  std::string name = ParseQualifiedIdentifier(&text);
  // The type parameters may hold ";" ("<K; V: class>"), which ends no header.
  std::string type_params;
  TDeclText type_params_text;
  if (Token() == tokLess) {
    bool equal_follows = false;
    type_params = ParseTypeParams(equal_follows, &type_params_text);
    text.Append(type_params_text);
  }
  if (context == TRoutineContext::kClass &&
      ((Token() == tokEqual && name.find('.') != std::string::npos) || Token() == tokPeriod)) {
    SkipDeclarationOrRaise("Declaration expected");
    return nullptr;
  }
  auto method = std::make_unique<TMethod>(Texts(), name, comment.Text, comment.Place);
  method->SetPlace(place);
  method->MethodType = keyword == tokConstructor  ? mtConstructor
                       : keyword == tokDestructor ? mtDestructor
                                                  : mtProcedureFunction;
  method->SetGenericParams(Texts(), type_params);
  method->GenericArity = GenericArityOf(type_params_text);
  if (Messages.Verbose()) Progress("Parsing " + keyword_text + " " + name);
  ParseRoutineHeader(text, false);
  ParseRoutineDirectives(text, context);
  SetDeclaration(unit, *method, text, TDeclKind::kRoutine, &type_params_text);
  SetVerbatim(unit, *method, mark, TDeclKind::kRoutine, &type_params_text);
  return method;
}

// Operator = "operator" Symbol "(" Params ")" [Ident] ":" Type ";" { Directive }
std::unique_ptr<TMethod> TDelphiParser::ParseOperator(TFile& unit, std::string_view prefix, TRoutineContext context,
                                                      std::size_t mark) {
  Advance();
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  std::string name;
  while (Token() != tokLParen && Token() != tokSemicolon && Token() != tokEndOfInput) {
    name += TokenText();
    Advance();
  }
  if (name.empty()) Lexer->CheckToken(TTokenSet{tokIdentifier});
  auto method = std::make_unique<TMethod>(Texts(), name, comment.Text, comment.Place);
  method->SetPlace(place);
  method->MethodType = mtProcedureFunction;
  if (Messages.Verbose()) Progress("Parsing operator " + name);
  TDeclText text;
  AppendPrefix(text, prefix);
  text.Token(tokIdentifier, "operator");
  text.Raw(' ');
  // The symbol is one word of the text, however many tokens spell it.
  text.Token(platform::IsAsciiLetter(name[0]) || name[0] == '_' ? tokIdentifier : tokUnknown, name);
  ParseRoutineHeader(text, true);
  ParseRoutineDirectives(text, context);
  SetDeclaration(unit, *method, text, TDeclKind::kRoutine);
  SetVerbatim(unit, *method, mark, TDeclKind::kRoutine);
  return method;
}

// Collects tokens through the ";" that ends the declaration, counting
// parentheses and record/end pairs. With `may_end_body`, an "end" outside
// both ends the declaration as its ";" would (the last field of a class may
// omit its ";"); the "end" stays current. None when the input ends first.
std::optional<TDelphiParser::TSkippedDeclaration> TDelphiParser::SkipDeclaration(bool may_end_body) {
  TSkippedDeclaration skipped;
  TDeclText& text = skipped.Text;
  int paren_depth = 0;
  int record_depth = 0;
  // Type parameter lists of generic methods inside records: their "record"
  // constraint ("<T: record>") opens no record. A "<" may also be a
  // comparison, so a constraint is told by what stands around the word too.
  int angle_depth = 0;
  TTokenKind previous = tokEndOfInput;
  do {
    if (Token() == tokEndOfInput) return std::nullopt;
    if (may_end_body && Token() == tokEnd && paren_depth == 0 && record_depth == 0 && !text.empty()) {
      text.Raw(';');
      return skipped;
    }
    switch (Token()) {
      case tokLParen: ++paren_depth; break;
      case tokRParen: --paren_depth; break;
      case tokRecord:
        if (!(angle_depth > 0 && (previous == tokColon || previous == tokComma) &&
              TTokenSet{tokGreater, tokGreaterEqual, tokComma, tokSemicolon}.Contains(PeekToken())))
          ++record_depth;
        break;
      case tokEnd: --record_depth; break;
      // A class-like type nested in a record ends with its own "end".
      case tokClass: case tokObject: case tokInterface: case tokDispinterface:
        if (record_depth > 0 && (previous == tokEqual || previous == tokPacked) && OpensTypeBody()) ++record_depth;
        break;
      case tokLess: ++angle_depth; break;
      case tokGreater:
      case tokGreaterEqual:
        if (angle_depth > 0) --angle_depth;
        break;
      // A procedural type takes directives after its ";" until a value
      // ("= nil") is given.
      case tokProcedure:
      case tokFunction:
        if (paren_depth == 0 && record_depth == 0) skipped.Procedural = true;
        break;
      case tokEqual:
        if (paren_depth == 0 && record_depth == 0) skipped.Procedural = false;
        break;
      default: break;
    }
    if (!text.empty()) {
      switch (Token()) {
        case tokLParen: case tokRParen: case tokRBracket: case tokSemicolon: case tokComma: case tokColon:
          break;
        default: {
          const char last = text.back();
          if (last != '(' && last != ')' && last != '[') text.Raw(' ');
        }
      }
    }
    text.Token(Token(), TokenText());
    previous = Token();
    Advance();
  } while (!(Token() == tokSemicolon && paren_depth == 0 && record_depth == 0));
  text.DropTrailingBlank();
  text.Token(Token(), TokenText());
  Advance();
  return skipped;
}

// Whether the "class" (object, interface) after a type's "=" opens a body
// that ends with "end": not a class reference type (class of), a forward
// declaration (class;) nor a short one (class(TBase);).
bool TDelphiParser::OpensTypeBody() {
  const TTokenKind next = PeekToken();
  if (next == tokSemicolon || next == tokOf) return false;
  if (next != tokLParen) return true;
  const TDelphiLexAnState state = Lexer->SaveState();
  Advance();
  for (int depth = 0; Token() != tokEndOfInput; Advance()) {
    if (Token() == tokLParen) ++depth;
    if (Token() == tokRParen && --depth == 0) break;
  }
  Advance();
  const bool body = Token() != tokSemicolon;
  Lexer->RestoreState(state);
  return body;
}

TDelphiParser::TSkippedDeclaration TDelphiParser::SkipDeclarationOrRaise(std::string_view message) {
  std::optional<TSkippedDeclaration> skipped = SkipDeclaration();
  if (!skipped) RaiseError(message);
  return std::move(*skipped);
}

bool TDelphiParser::IsProceduralDirective(TDeclarationKind kind) {
  if (Token() == tokLibrary) return PeekToken() == tokSemicolon;
  if (Token() != tokIdentifier) return false;
  if (kind == TDeclarationKind::kField && IsVisibilityWord(TokenText())) return false;
  const bool known = IsHintDirective() || IsProceduralDirectiveWord(TokenText());
  switch (PeekToken()) {
    // A word before "=" names the next declaration, except where a value
    // follows the type (a typed constant or an initialised variable:
    // "stdcall = nil").
    case tokEqual:
      return known && (kind == TDeclarationKind::kConstant || kind == TDeclarationKind::kVariable);
    // Any word directly before its ";" is a directive: a name would need a
    // ":" or "=" (calling-convention macros such as "extdecl").
    case tokSemicolon: return true;
    case tokEnd: return known && kind == TDeclarationKind::kField;
    // Arguments: deprecated 'use X', syscall 42.
    case tokString: case tokNumber: case tokIdentifier: return known;
    default: return false;
  }
}

// ProceduralDirectives = { Directive { Argument } ( ";" | "=" Value ";" ) }
bool TDelphiParser::SkipProceduralDirectives(TDeclText& text, TDeclarationKind kind) {
  while (IsProceduralDirective(kind)) {
    const bool value_follows = PeekToken() == tokEqual;
    const std::optional<TSkippedDeclaration> part = SkipDeclaration(kind == TDeclarationKind::kField);
    if (!part) return false;
    text.Raw(' ');
    text.Append(part->Text);
    if (value_follows) break;
  }
  return true;
}

// ---- Classes, interfaces, objects ---------------------------------------------

// ClassType = ClassHeading ( ";" | ClassBody )
void TDelphiParser::ParseCIO(TFile& unit, const std::string& name, const TDeclText& heading,
                             const std::string& type_params, const TRawComment& raw_description, TCIOType cio_type,
                             std::size_t mark) {
  if (Messages.Verbose()) Progress("Parsing class/interface/object " + name);
  TDeclText heading_text;
  std::unique_ptr<TCIO> cio =
      ParseCIOHeading(unit, name, heading, type_params, raw_description, cio_type, mark, heading_text);
  if (!cio) return;
  const TDeclText own_params = heading.Tail(name.size());
  SetVerbatim(unit, *cio, mark, TDeclKind::kClassHeading, &own_params);
  if (Token() == tokSemicolon) {
    AddClassLike(unit, std::move(cio), heading_text);
    Advance();
    return;
  }
  // The class's type parameters are in force in its members.
  std::vector<std::string> generics = class_generics_.empty() ? std::vector<std::string>() : class_generics_.back();
  AddGenericNames(own_params, generics);
  class_generics_.push_back(std::move(generics));
  ParseCIOBody(unit, std::move(cio), heading_text);
  class_generics_.pop_back();
}

// KindWords = ["packed" | "bitpacked"] Kind {Modifier}
// Modifiers: class sealed, class abstract, class helper, record helper,
// objcclass external ['name' | name 'name']. Followed by ":" or "," such a
// word is the name of the first field. Returns the words as the kind text
// has them.
std::string TDelphiParser::ParseKindWords(TCIOType cio_type, TDeclText& heading_text, THelperKind& helper_kind) {
  std::string kind_text;
  if (Token() == tokPacked || (cio_type == ctRecord && IsWord("bitpacked"))) {
    kind_text = platform::LowerCase(TokenText()) + " ";
    heading_text.Token(Token(), kind_text);
    Advance();
  }
  heading_text.Token(Token(), TokenText());
  const TTokenKind first_word = Token();
  kind_text += TokenText();
  Advance();
  helper_kind = hkNone;
  for (;;) {
    const bool modifier = IsWord("sealed") || IsWord("abstract") || IsWord("external");
    const bool helper = IsWord("helper") && TTokenSet{tokFor, tokLParen}.Contains(PeekToken());
    if (!(modifier || helper) || StartsDeclaration()) break;
    kind_text += ' ';
    kind_text += platform::LowerCase(TokenText());
    heading_text.Raw(' ');
    heading_text.Token(tokIdentifier, platform::LowerCase(TokenText()));
    if (helper) helper_kind = first_word == tokRecord ? hkRecord : first_word == tokType ? hkType : hkClass;
    const bool external = IsWord("external");
    Advance();
    if (external && IsWord("name") && PeekToken() == tokString) Advance();
    if (external && Token() == tokString) Advance();
  }
  return kind_text;
}

// ClassHeading = KindWords [ "(" TypeName { "," TypeName } ")" ] ["for" TypeName] [ "[" Guid "]" ]
// None when the declaration ends with the heading's kind: a forward
// declaration ("class;"), or a class reference ("class of T;"), which goes
// to the unit's types.
std::unique_ptr<TCIO> TDelphiParser::ParseCIOHeading(TFile& unit, const std::string& name,
                                                     const TDeclText& heading, const std::string& type_params,
                                                     const TRawComment& raw_description, TCIOType cio_type,
                                                     std::size_t mark, TDeclText& heading_text) {
  heading_text = heading;
  heading_text.Raw(' ');
  heading_text.Token(tokEqual, "=");
  heading_text.Raw(' ');
  THelperKind helper_kind = hkNone;
  const std::string kind_text = ParseKindWords(cio_type, heading_text, helper_kind);
  if (Token() == tokSemicolon) {
    Advance();
    return nullptr;
  }
  if (cio_type == ctClass && kind_text == "class" && Token() == tokOf) {
    const TDeclText rest = SkipDeclarationOrRaise("Could not skip rest of declaration").Text;
    auto item = std::make_unique<TItem>(Texts(), name, raw_description.Text, raw_description.Place);
    item->SetPlace(type_place_);
    TDeclText text = heading.Tail(0);
    text.Raw(' ');
    text.Token(tokEqual, "=");
    text.Raw(' ');
    text.Token(tokClass, "class");
    text.Raw(' ');
    text.Append(rest);
    SetDeclaration(unit, *item, text, TDeclKind::kType);
    SetVerbatim(unit, *item, mark, TDeclKind::kType);
    AddTypeItem(unit, std::move(item));
    return nullptr;
  }
  auto cio = std::make_unique<TCIO>(Texts(), name, raw_description.Text, raw_description.Place);
  cio->SetPlace(type_place_);
  cio->CIOType = cio_type;
  cio->GenericParams.Assign(Texts(), type_params);
  cio->GenericArity = GenericArityOf(heading.Tail(name.size()));
  cio->HelperKind = helper_kind;
  const std::string_view keyword = cio_type == ctClass       ? "class"
                                   : cio_type == ctInterface ? "interface"
                                   : cio_type == ctObject    ? "object"
                                   : cio_type == ctRecord    ? "record"
                                                             : "dispinterface";
  if (kind_text != keyword) cio->KindText.Assign(Texts(), kind_text);
  ParseCIOAncestry(*cio, heading_text);
  return cio;
}

// Ancestry = [ "(" TypeName { "," TypeName } ")" ] ["for" TypeName] [ "[" Guid "]" ]
void TDelphiParser::ParseCIOAncestry(TCIO& cio, TDeclText& heading_text) {
  if (Token() == tokLParen) {
    Advance();
    cio.Ancestors.emplace();
    heading_text.Token(tokLParen, "(");
    auto add_ancestor = [&] {
      TDeclText written;
      cio.Ancestors->push_back(ParseTypeName(&written));
      cio.AncestorArities.push_back(static_cast<uint8_t>(std::min<std::size_t>(CountTypeArguments(written), 255)));
      heading_text.Append(written);
    };
    add_ancestor();
    while (Token() == tokComma) {
      Advance();
      heading_text.Token(tokComma, ",");
      heading_text.Raw(' ');
      add_ancestor();
    }
    Expect(tokRParen);
    heading_text.Token(tokRParen, ")");
  }
  if (Token() == tokFor) {
    Advance();
    heading_text.Raw(' ');
    heading_text.Token(tokFor, "for");
    heading_text.Raw(' ');
    TDeclText helped;
    cio.HelperFor.Assign(Texts(), ParseTypeName(&helped));
    heading_text.Append(helped);
  }
  if (Token() == tokLBracket) {
    // The interface's GUID: a string, or the name of a string constant.
    Advance();
    if (Token() == tokIdentifier) {
      ParseQualifiedIdentifier();
    } else {
      Expect(tokString);
    }
    Expect(tokRBracket);
  }
}

// ClassBody = { Member } "end" {Hint} ";"
// The class goes to the unit once its "end" is read; a body cut off by the
// end of the file is dropped.
void TDelphiParser::ParseCIOBody(TFile& unit, std::unique_ptr<TCIO> cio, const TDeclText& heading_text) {
  TMemberState state;
  for (;;) {
    // A member's text begins with its prefix ("class", "generic").
    if (state.Prefix.empty()) state.MemberMark = Mark();
    switch (ParseCIOMember(unit, *cio, state)) {
      case TMemberStep::kNext: state.Prefix.clear(); break;
      case TMemberStep::kKeepPrefix: break;
      case TMemberStep::kEnd: AddClassLike(unit, std::move(cio), heading_text); return;
      case TMemberStep::kAbandoned: return;
    }
  }
}

// Member = ";" | Attribute | "class" | ("var" | "const" | "type") | Routine | Property
//        | "end" {Hint} ";" | WordMember
TDelphiParser::TMemberStep TDelphiParser::ParseCIOMember(TFile& unit, TCIO& cio, TMemberState& state) {
  switch (Token()) {
    case tokEnd:
      Advance();
      SkipHintDirectives(unit, &cio);
      Expect(tokSemicolon);
      return TMemberStep::kEnd;
    case tokSemicolon:
      Advance();
      return TMemberStep::kNext;
    case tokLBracket:
      SkipAttribute();
      return TMemberStep::kNext;
    case tokClass:
      state.Prefix = state.Prefix.empty() ? TokenText() : state.Prefix + " " + TokenText();
      Advance();
      return TMemberStep::kKeepPrefix;
    case tokVar:
      state.Section = TMemberSection::kFields;
      Advance();
      state.SectionWords = state.Prefix == "class" ? VerbatimSince(state.MemberMark) : TDeclText();
      return TMemberStep::kNext;
    case tokConst:
    case tokType:
      state.Section = Token() == tokConst ? TMemberSection::kConstants : TMemberSection::kTypes;
      state.SectionWords.Clear();
      Advance();
      return TMemberStep::kNext;
    case tokProcedure:
    case tokFunction:
    case tokConstructor:
    case tokDestructor: {
      auto method = ParseFuncProc(unit, state.Prefix, Token(), TRoutineContext::kClass, state.MemberMark);
      state.LastMember = method.get();
      state.LastMemberMark = state.MemberMark;
      if (method) {
        method->Visibility = state.Visibility;
        cio.AddMethod(std::move(method));
      }
      state.Section = TMemberSection::kFields;
      state.SectionWords.Clear();
      return TMemberStep::kNext;
    }
    case tokProperty: {
      auto prop = ParseProperty(unit, state.MemberMark);
      state.LastMember = prop.get();
      state.LastMemberMark = state.MemberMark;
      prop->Visibility = state.Visibility;
      cio.AddProperty(std::move(prop));
      state.Section = TMemberSection::kFields;
      state.SectionWords.Clear();
      return TMemberStep::kNext;
    }
    case tokIdentifier:
    case tokAt:
    case tokOn:
    case tokPackage:
    case tokOut:
      return ParseCIOWordMember(unit, cio, state);
    case tokCase:
      if (cio.CIOType != ctRecord) RaiseError("Declaration expected");
      ParseVariantPart(unit, cio, state.MemberMark);
      return TMemberStep::kNext;
    default:
      RaiseError("Declaration expected");
  }
}

// The variant part runs to the record's "end"; the names it declares are
// read from its text, not made fields.
void TDelphiParser::ParseVariantPart(TFile& unit, TCIO& cio, std::size_t mark) {
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  TDeclText text;
  while (Token() != tokEnd) {
    std::optional<TSkippedDeclaration> part = SkipDeclaration(true);
    if (!part) RaiseError("Declaration expected");
    if (!text.empty()) text.Raw(' ');
    text.Append(part->Text);
  }
  // A comment inside the variant part documents a variant's field, which
  // has no entry: it does not go on to the declaration after the record.
  TakeComment();
  auto variant = std::make_unique<TItem>(Texts(), std::string_view(), comment.Text, comment.Place);
  variant->SetPlace(place);
  SetDeclaration(unit, *variant, text, TDeclKind::kVariantPart);
  SetVerbatim(unit, *variant, mark, TDeclKind::kVariantPart);
  cio.VariantPart = std::move(variant);
}

// WordMember = ["strict"] Visibility | "default" ";" | Operator | "generic" Routine
//            | ("required" | "optional") | {Hint} ";" | ConstDecl | TypeEntry | Fields
TDelphiParser::TMemberStep TDelphiParser::ParseCIOWordMember(TFile& unit, TCIO& cio, TMemberState& state) {
  const TStandardDirective directive = Token() == tokIdentifier ? StandardDirectiveIndex(TokenText()) : sdNone;
  const bool is_name = Token() != tokIdentifier || StartsDeclaration();
  if (!is_name && IsWord("strict")) {
    Advance();
    return TMemberStep::kKeepPrefix;  // strict private, strict protected
  }
  TVisibility new_visibility = vsPublic;
  if (!is_name && VisibilityOf(directive, new_visibility)) {
    state.Visibility = new_visibility;
    state.Section = TMemberSection::kFields;
    state.SectionWords.Clear();
    Advance();
  } else if (!is_name && directive == sdDefault) {
    SkipDeclarationOrRaise("Could not skip declaration after defaul property");
    if (Messages.Verbose()) Progress("Skipped default property keyword.");
    if (state.LastMember != nullptr) SetVerbatim(unit, *state.LastMember, state.LastMemberMark, MemberKind(*state.LastMember));
  } else if (!is_name && IsWord("operator")) {
    auto method = ParseOperator(unit, state.Prefix, TRoutineContext::kClass, state.MemberMark);
    state.LastMember = method.get();
    state.LastMemberMark = state.MemberMark;
    method->Visibility = state.Visibility;
    cio.AddMethod(std::move(method));
    state.SectionWords.Clear();
  } else if (!is_name && IsWord("generic")) {
    // generic [class] procedure Foo<T>
    state.Prefix = "generic";
    Advance();
    return TMemberStep::kKeepPrefix;
  } else if (!is_name && (IsWord("required") || IsWord("optional")) && cio.KindText.view().starts_with("objc")) {
    // Sections of an Objective-C protocol.
    Advance();
  } else if (!is_name && IsHintDirective()) {
    // Hints after the ";" of a member (property P: T read F; deprecated;).
    SkipHintDirectives(unit, state.LastMember);
    if (Token() == tokSemicolon) Advance();
    if (state.LastMember != nullptr) SetVerbatim(unit, *state.LastMember, state.LastMemberMark, MemberKind(*state.LastMember));
  } else if (state.Section == TMemberSection::kConstants) {
    // Constants of a class are documented only with the records.
    if (Records) {
      auto constant = ParseConstant(unit, state.MemberMark);
      constant->Visibility = state.Visibility;
      cio.AddConstant(std::move(constant));
    } else {
      SkipDeclarationOrRaise("Declaration expected");
    }
  } else if (state.Section == TMemberSection::kTypes) {
    ParseNestedType(unit, cio, state.Visibility);
  } else {
    bool abandoned = false;
    ParseFields(unit, cio, state.Visibility, state.SectionWords, abandoned);
    state.LastMember = nullptr;
    if (abandoned) return TMemberStep::kAbandoned;
  }
  return TMemberStep::kNext;
}

// Nested types are documented only with the records; otherwise they are
// read into a unit of their own, which is dropped. Each level is one more
// call of ParseCIO; the bound keeps a hostile file from exhausting the
// stack.
void TDelphiParser::ParseNestedType(TFile& unit, TCIO& cio, TVisibility visibility) {
  if (TypeNesting >= kMaxTypeNesting)
    RaiseError("Type declarations are nested more than " + std::to_string(kMaxTypeNesting) + " levels deep");
  ++TypeNesting;
  bool read = false;
  if (Records) {
    TCIO* const outer_owner = type_owner_;
    const TVisibility outer_visibility = type_visibility_;
    type_owner_ = &cio;
    type_visibility_ = visibility;
    read = ParseTypeEntry(unit);
    type_owner_ = outer_owner;
    type_visibility_ = outer_visibility;
  } else {
    TFile nested(texts_, unit.Name, {});
    read = ParseTypeEntry(nested);
  }
  --TypeNesting;
  if (!read) RaiseError("Declaration expected");
}

// Fields = Ident { "," Ident } Rest ";"
void TDelphiParser::ParseFields(TFile& unit, TCIO& cio, TVisibility visibility, const TDeclText& section_words,
                                bool& abandoned) {
  std::vector<std::unique_ptr<TItem>> group;
  // As for variables: each name as written and read, then what follows the
  // last.
  std::vector<TDeclText> written_names;
  std::vector<TDeclText> names;
  std::size_t last_name = 0;
  for (;;) {
    TRawComment comment = TakeComment();
    const TSourcePlace place = TokenPlace();
    last_name = Mark();
    std::string name = ParseQualifiedIdentifier(&names.emplace_back());
    if (Verbatim) written_names.push_back(VerbatimSince(last_name));
    std::unique_ptr<TItem> field = NewGroupMember(name, comment, !group.empty());
    field->SetPlace(place);
    if (Messages.Verbose()) Progress("Parse field " + name);
    field->Visibility = visibility;
    group.push_back(std::move(field));
    if (Token() != tokComma) break;
    Advance();
  }
  // The type and what follows it, ending at ";" or at the body's "end";
  // a procedural type's directives after its ";" are appended to it.
  TDeclText text;
  if (std::optional<TSkippedDeclaration> type = SkipDeclaration(true)) {
    text = std::move(type->Text);
    if (type->Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kField)) text.Clear();
  }
  if (text.empty()) {
    // A class body cut off by the end of the file is dropped; the section
    // loop then reports the end of input.
    abandoned = true;
    return;
  }
  // Free Pascal's static field modifier belongs to the fields before it.
  if (IsWord("static") && PeekToken() == tokSemicolon) {
    text.Raw(' ');
    text.Token(tokIdentifier, "static");
    text.Token(tokSemicolon, ";");
    Advance();
    Advance();
  }
  const TDeclText rest = Verbatim ? VerbatimSince(last_name).Tail(written_names.back().Text().size()) : TDeclText();
  if (Verbatim && !section_words.empty()) {
    for (TDeclText& written : written_names) {
      TDeclText head = section_words;
      head.Raw(' ');
      head.Append(written);
      written = std::move(head);
    }
  }
  SetGroupDeclarations(unit, group, names, text, written_names, rest);
  for (auto& field : group) cio.AddField(std::move(field));
}

// Property = "property" QualifiedIdent [ "[" Params "]" ] [ ":" TypeName Specifiers ] ";"
std::unique_ptr<TProperty> TDelphiParser::ParseProperty(TFile& unit, std::size_t mark, bool after_keyword) {
  if (!after_keyword) Advance();
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  TDeclText text;
  text.Token(tokProperty, "property");
  text.Raw(' ');
  std::string name = ParseQualifiedIdentifier(&text);
  auto prop = std::make_unique<TProperty>(Texts(), name, comment.Text, comment.Place);
  prop->SetPlace(place);
  if (Messages.Verbose()) Progress("Parsing property " + name);
  // "property Name;" (the ";" stays for the caller, but belongs to the
  // verbatim text).
  auto plain = [&](bool through) {
    TDeclText declaration = text;
    declaration.Token(tokSemicolon, ";");
    SetDeclaration(unit, *prop, declaration, TDeclKind::kProperty);
    SetVerbatim(unit, *prop, mark, TDeclKind::kProperty, nullptr, through);
  };
  TDeclText index;
  if (Token() == tokLBracket) {
    index.Token(tokLBracket, "[");
    Advance();
    while (Token() != tokRBracket && Token() != tokEndOfInput) {
      index.Token(Token(), TokenText());
      if (Token() == tokComma || Token() == tokColon) index.Raw(' ');
      Advance();
    }
    Advance();
    index.Token(tokRBracket, "]");
    prop->IndexDecl.Assign(Texts(), index.Text());
  } else if (Token() == tokSemicolon) {
    plain(true);
    return prop;
  }
  if (Token() == tokColon) {
    Advance();
    text.Append(index);
    text.Token(tokColon, ":");
    text.Raw(' ');
    prop->PropType.Assign(Texts(), ParseTypeName(&text));
    text.Token(tokSemicolon, ";");
    if (Token() == tokSemicolon) {
      // No specifiers (a property of an interface may have none).
      Advance();
    } else {
      SkipDeclarationOrRaise("Could not skip rest of declaration " + name);
    }
    SetDeclaration(unit, *prop, text, TDeclKind::kProperty);
    SetVerbatim(unit, *prop, mark, TDeclKind::kProperty);
    return prop;
  }
  // A redeclared property may carry specifiers (stored, default ...): they
  // belong to it, not to the next member.
  if (Token() != tokSemicolon) {
    SkipDeclarationOrRaise("Could not skip rest of declaration " + name);
    plain(false);
  } else {
    plain(true);
  }
  return prop;
}
