#include "parser/Un_DelphiParser.h"

#include <optional>

#include "platform/platform.h"
#include "platform/text.h"

using platform::SameName;

namespace {

// Routine directives besides the calling conventions and binding words of
// the standard directive table; Free Pascal and Delphi add these.
constexpr std::string_view kMoreRoutineDirectives[] = {
    "static",      "final",       "varargs",       "experimental",     "unimplemented", "syscall",
    "noreturn",    "iocheck",     "interrupt",     "local",            "nostackframe",  "cvar",
    "hardfloat",   "softfloat",   "vectorcall",    "mwpascal",         "winapi",        "far16",
    "oldfpccall",  "compilerproc", "internproc",   "internconst",      "rtlproc",       "saveregisters",
    "ms_abi_default", "ms_abi_cdecl", "sysv_abi_default", "sysv_abi_cdecl", "weakexternal", "enumerator",
    "public",      "alias",       "extdecl",       "overload",
};

// What may follow a procedural type's ";" besides hints: calling
// conventions and their modifiers.
constexpr std::string_view kProceduralDirectives[] = {
    "cdecl",      "stdcall",    "pascal",   "register", "safecall",       "cppdecl",        "varargs",
    "far",        "near",       "far16",    "export",   "oldfpccall",     "mwpascal",       "winapi",
    "vectorcall", "hardfloat",  "softfloat", "extdecl", "ms_abi_default", "ms_abi_cdecl",   "sysv_abi_default",
    "sysv_abi_cdecl", "syscall",
};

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

std::string TDelphiParser::VerbatimSince(std::size_t mark) const {
  return Verbatim ? Lexer->VerbatimSince(mark) : std::string();
}

void TDelphiParser::SetVerbatim(TItem& item, std::size_t mark) const {
  if (Verbatim) item.VerbatimDeclaration.Assign(Texts(), Lexer->VerbatimSince(mark));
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

bool TDelphiParser::StartsDeclaration() {
  const TTokenKind next = PeekToken();
  return next == tokColon || next == tokComma;
}

bool TDelphiParser::IsHintDirective() const {
  if (Token() == tokLibrary) return true;
  return IsWord("platform") || IsWord("deprecated") || IsWord("experimental") || IsWord("unimplemented");
}

// Hints = { ("platform" | "deprecated" [String] | "experimental" | "unimplemented" | "library") }
void TDelphiParser::SkipHintDirectives() {
  while (IsHintDirective()) {
    Advance();
    if (Token() == tokString) Advance();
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
std::string TDelphiParser::ParseQualifiedIdentifier() {
  if (!IsNameToken()) Lexer->CheckToken(TTokenSet{tokIdentifier});
  std::string name = NameText();
  Advance();
  while (Token() == tokPeriod) {
    Advance();
    if (!IsNameToken()) Lexer->CheckToken(TTokenSet{tokIdentifier});
    name += '.';
    name += NameText();
    Advance();
  }
  return name;
}

// TypeParams = "<" ... ">", written with a blank after "," ":" and ";".
// A ">=" that closes the list ("TList<T>=class") also stands for the "=".
std::string TDelphiParser::ParseTypeParams(bool& equal_follows) {
  equal_follows = false;
  std::string text;
  int depth = 0;
  bool previous_word = false;
  do {
    const TTokenKind kind = Token();
    if (kind == tokEndOfInput) break;
    if (kind == tokLess) ++depth;
    if (kind == tokGreater) --depth;
    if (kind == tokGreaterEqual) {
      --depth;
      text += '>';
      Advance();
      if (depth == 0) {
        equal_follows = true;
        break;
      }
      continue;
    }
    const bool word = IsWordToken(kind);
    if (word && previous_word) text += ' ';
    text += TokenText();
    if (kind == tokComma || kind == tokColon || kind == tokSemicolon) text += ' ';
    previous_word = word;
    Advance();
  } while (depth > 0);
  return text;
}

// TypeName = ["specialize"] QualifiedIdent [TypeParams]
std::string TDelphiParser::ParseTypeName() {
  if (IsWord("specialize")) Advance();
  std::string name = ParseQualifiedIdentifier();
  if (Token() == tokLess) {
    bool equal_follows = false;
    name += ParseTypeParams(equal_follows);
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
  return unit;
}

std::unique_ptr<TFile> TDelphiParser::ParseFileHeader(TTokenKind keyword) {
  Expect(keyword);
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  std::string name = ParseQualifiedIdentifier();
  auto unit = std::make_unique<TFile>(texts_, std::move(name), comment.Text, comment.Place);
  unit->SetPlace(place);
  SkipHintDirectives();  // unit Foo deprecated 'use Bar';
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
        unit.AddFuncProc(ParseFuncProc({}, TokenText(), TRoutineContext::kUnit, mark));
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
          auto prop = ParseProperty(after_keyword ? Mark() : mark, after_keyword);
          auto item = std::make_unique<TItem>(Texts(), prop->Name, prop->RawDescription, prop->RawDescription.Place());
          item->Line = prop->Line;
          item->Column = prop->Column;
          item->FileIndex = prop->FileIndex;
          item->FullDeclaration.Assign(Texts(), prop->FullDeclaration);
          item->VerbatimDeclaration.Assign(Texts(), prop->VerbatimDeclaration);
          unit.AddVariable(std::move(item));
          after_keyword = true;
        } while (IsNameToken() && TTokenSet{tokColon, tokLBracket}.Contains(PeekToken()));
        break;
      }
      case tokIdentifier:
        if (IsWord("operator")) {
          unit.AddFuncProc(ParseOperator({}, TRoutineContext::kUnit, mark));
          break;
        }
        if (IsWord("generic")) {
          const TTokenKind next = PeekToken();
          if (next == tokProcedure || next == tokFunction) {
            Advance();
            unit.AddFuncProc(ParseFuncProc("generic", TokenText(), TRoutineContext::kUnit, mark));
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
    const std::size_t mark = Mark();
    TRawComment comment = TakeComment();
    const TSourcePlace place = TokenPlace();
    std::string name = ParseQualifiedIdentifier();
    auto item = std::make_unique<TItem>(Texts(), name, comment.Text, comment.Place);
    item->SetPlace(place);
    if (Messages.Verbose()) Progress("Parsing constant " + name);
    TSkippedDeclaration rest = SkipDeclarationOrRaise("Could not skip declaration of constant " + name);
    if (!rest.Text.empty() && rest.Text[0] == '=') rest.Text.insert(0, 1, ' ');
    std::string text = name + rest.Text;
    if (rest.Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kConstant))
      RaiseError("Could not skip declaration of constant " + name);
    item->FullDeclaration.Assign(Texts(), std::move(text));
    SetVerbatim(*item, mark);
    unit.AddConstant(std::move(item));
  }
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
  }
  type_place_ = TokenPlace();
  std::string name = ParseQualifiedIdentifier();
  std::string type_params;
  bool equal_follows = false;
  if (Token() == tokLess) type_params = ParseTypeParams(equal_follows);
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
    ParseCIO(unit, name, type_params, comment, *cio_type, mark);
  } else {
    ParseOtherType(unit, name, type_params, comment, mark);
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
      return std::nullopt;
    }
    case tokRecord:
    case tokType: {
      // Helpers extend a record or a simple type with methods:
      // "record helper for T", "type helper(TBase) for T".
      if (PeekToken(&next_word) != tokIdentifier || !SameName(next_word, "helper")) return std::nullopt;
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
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// OtherType = Rest ";" [ProceduralDirectives]
void TDelphiParser::ParseOtherType(TFile& unit, const std::string& name, const std::string& type_params,
                                   const TRawComment& comment, std::size_t mark) {
  const TSkippedDeclaration rest = SkipDeclarationOrRaise("Could not skip rest of declaration");
  std::string text = name + type_params + " = " + rest.Text;
  if (rest.Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kType))
    RaiseError("Could not skip rest of declaration");
  std::unique_ptr<TItem> item;
  if (type_params.empty()) {
    item = std::make_unique<TItem>(Texts(), name, comment.Text, comment.Place);
  } else {
    auto generic = std::make_unique<TGenericType>(Texts(), name, comment.Text, comment.Place);
    generic->GenericParams.Assign(Texts(), type_params);
    item = std::move(generic);
  }
  item->FullDeclaration.Assign(Texts(), std::move(text));
  item->SetPlace(type_place_);
  SetVerbatim(*item, mark);
  unit.AddType(std::move(item));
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
    // Each name as written, and where the last one begins: the text after
    // it belongs to every variable of the group.
    std::vector<std::string> written_names;
    std::size_t last_name = 0;
    do {
      TRawComment comment = TakeComment();
      const TSourcePlace place = TokenPlace();
      last_name = Mark();
      std::string name = ParseQualifiedIdentifier();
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
    std::string text = type.Text;
    bool other_words = type.Procedural;
    if (type.Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kVariable))
      RaiseError("Could not skip constant declaration");
    // The text of the last part read, shown alone after standard words.
    std::string last_part = type.Text;
    for (;;) {
      if (Token() != tokIdentifier) break;
      const bool standard = StandardDirectiveIndex(TokenText()) != sdNone;
      if ((!standard && PeekToken() != tokSemicolon) || StartsDeclaration()) break;
      other_words = other_words || !standard;
      last_part = SkipDeclarationOrRaise("Could not skip constant declaration").Text;
      text += ' ';
      text += last_part;
    }
    if (!other_words) text = last_part;
    const std::string rest = Verbatim ? VerbatimSince(last_name).substr(written_names.back().size()) : std::string();
    SetGroupDeclarations(group, ": " + text, written_names, rest);
    for (auto& item : group) unit.AddVariable(std::move(item));
  }
}

std::unique_ptr<TItem> TDelphiParser::NewGroupMember(std::string_view name, const TRawComment& comment,
                                                     bool after_others) {
  if (after_others || Token() == tokComma)
    return std::make_unique<TGroupedItem>(Texts(), name, comment.Text, comment.Place);
  return std::make_unique<TItem>(Texts(), name, comment.Text, comment.Place);
}

void TDelphiParser::SetGroupDeclarations(std::vector<std::unique_ptr<TItem>>& group, std::string_view shared,
                                         const std::vector<std::string>& verbatim_heads,
                                         std::string_view verbatim_shared) {
  CompactText stored;
  CompactText stored_verbatim;
  for (std::size_t i = 0; i < group.size(); ++i) {
    auto* member = group.size() > 1 ? dynamic_cast<TGroupedItem*>(group[i].get()) : nullptr;
    if (member == nullptr) {
      TItem& item = *group[i];
      item.FullDeclaration.Assign(Texts(), item.Name + shared);
      if (Verbatim) item.VerbatimDeclaration.Assign(Texts(), verbatim_heads[i] + std::string(verbatim_shared));
      continue;
    }
    if (stored.empty()) stored.Assign(Texts(), shared);
    member->FullDeclaration = member->Name;
    member->GroupDeclaration = stored;
    if (!Verbatim) continue;
    if (stored_verbatim.empty()) stored_verbatim.Assign(Texts(), verbatim_shared);
    member->VerbatimDeclaration.Assign(Texts(), verbatim_heads[i]);
    member->GroupVerbatim = stored_verbatim;
  }
}

void TDelphiParser::ParseLabelSection() { SkipDeclaration(); }

// ---- Routines ----------------------------------------------------------------

bool TDelphiParser::IsRoutineDirective(TRoutineContext context) {
  // "library" is a hint here, as "platform" is.
  if (Token() == tokInline || Token() == tokLibrary) return true;
  if (Token() != tokIdentifier) return false;
  bool directive = false;
  switch (StandardDirectiveIndex(TokenText())) {
    case sdAbstract: case sdCdecl: case sdDynamic: case sdExport: case sdOverload: case sdOverride:
    case sdPascal: case sdRegister: case sdReintroduce: case sdSafecall: case sdStdcall: case sdVirtual:
    case sdPlatform: case sdDeprecated: case sdMessage: case sdDispid: case sdExternal: case sdForward:
    case sdAssembler: case sdFar: case sdNear:
      directive = true;
      break;
    default:
      for (std::string_view word : kMoreRoutineDirectives) {
        if (SameName(TokenText(), word)) directive = true;
      }
  }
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
bool TDelphiParser::SkipBracketedModifiers(std::string& text) {
  const TDelphiLexAnState state = Lexer->SaveState();
  std::string modifiers;
  int depth = 0;
  do {
    if (Token() == tokLBracket) ++depth;
    if (Token() == tokRBracket) --depth;
    if (!modifiers.empty() && Token() != tokComma && Token() != tokColon && Token() != tokRBracket &&
        modifiers.back() != '[')
      modifiers += ' ';
    modifiers += TokenText();
    Advance();
  } while (depth > 0 && Token() != tokEndOfInput);
  if (Token() != tokSemicolon) {
    // An attribute of the next declaration, not modifiers of this one.
    Lexer->RestoreState(state);
    return false;
  }
  Advance();
  text += ' ' + modifiers + ';';
  return true;
}

// Header = { Token } up to the ";" outside parentheses.
void TDelphiParser::ParseRoutineHeader(std::string& text, bool result_name) {
  int depth = 0;
  bool previous_word = true;
  TTokenKind previous = tokIdentifier;
  while (!(Token() == tokSemicolon && depth == 0) && Token() != tokEndOfInput) {
    const bool word = IsWordToken(Token());
    // Two words in a row ("array of const") keep a blank between them, and
    // so does an operator's result name after its parameters.
    if (word && !text.empty() && text.back() != ' ' &&
        (previous_word || (result_name && previous == tokRParen && depth == 0)))
      text += ' ';
    text += TokenText();
    switch (Token()) {
      case tokSemicolon: case tokComma: case tokColon: case tokConst: case tokOut: case tokVar:
        text += ' ';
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
  text += ';';
}

// Directives = { Directive { Argument } ";" | Modifiers }
void TDelphiParser::ParseRoutineDirectives(std::string& text, TRoutineContext context) {
  for (;;) {
    if (Token() == tokLBracket) {
      if (!SkipBracketedModifiers(text)) return;
      continue;
    }
    if (!IsRoutineDirective(context)) return;
    text += ' ';
    text += TokenText();
    Advance();
    while (Token() != tokSemicolon && Token() != tokEndOfInput) {
      text += ' ';
      text += TokenText();
      Advance();
    }
    // Not Expect: it would pass over a hint after the ";", which belongs to
    // this routine's text.
    if (Token() != tokSemicolon) Expect(tokSemicolon);
    Advance();
    text += ';';
  }
}

// Routine = Keyword QualifiedIdent [TypeParams] Header ";" { Directive { Argument } ";" }
// In a class, a method resolution clause (function IFoo.Get = GetFoo;
// function IBar<Integer>.Get = GetInt;) is read over and gives none: it
// declares no member.
std::unique_ptr<TMethod> TDelphiParser::ParseFuncProc(std::string_view prefix, std::string keyword,
                                                      TRoutineContext context, std::size_t mark) {
  Advance();
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  std::string name = ParseQualifiedIdentifier();
  // The type parameters may hold ";" ("<K; V: class>"), which ends no header.
  std::string type_params;
  if (Token() == tokLess) {
    bool equal_follows = false;
    type_params = ParseTypeParams(equal_follows);
  }
  if (context == TRoutineContext::kClass &&
      ((Token() == tokEqual && name.find('.') != std::string::npos) || Token() == tokPeriod)) {
    SkipDeclarationOrRaise("Declaration expected");
    return nullptr;
  }
  auto method = std::make_unique<TMethod>(Texts(), name, comment.Text, comment.Place);
  method->SetPlace(place);
  if (SameName(keyword, "Constructor")) {
    method->MethodType = mtConstructor;
  } else if (SameName(keyword, "Destructor")) {
    method->MethodType = mtDestructor;
  } else {
    method->MethodType = mtProcedureFunction;
  }
  if (Messages.Verbose()) Progress("Parsing " + keyword + " " + name);
  std::string text;
  if (!prefix.empty()) {
    text += prefix;
    text += ' ';
  }
  text += keyword + " " + name + type_params;
  ParseRoutineHeader(text, false);
  ParseRoutineDirectives(text, context);
  method->FullDeclaration.Assign(Texts(), text);
  SetVerbatim(*method, mark);
  return method;
}

// Operator = "operator" Symbol "(" Params ")" [Ident] ":" Type ";" { Directive }
std::unique_ptr<TMethod> TDelphiParser::ParseOperator(std::string_view prefix, TRoutineContext context,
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
  std::string text;
  if (!prefix.empty()) {
    text += prefix;
    text += ' ';
  }
  text += "operator " + name;
  ParseRoutineHeader(text, true);
  ParseRoutineDirectives(text, context);
  method->FullDeclaration.Assign(Texts(), text);
  SetVerbatim(*method, mark);
  return method;
}

// Collects tokens through the ";" that ends the declaration, counting
// parentheses and record/end pairs. With `may_end_body`, an "end" outside
// both ends the declaration as its ";" would (the last field of a class may
// omit its ";"); the "end" stays current. None when the input ends first.
std::optional<TDelphiParser::TSkippedDeclaration> TDelphiParser::SkipDeclaration(bool may_end_body) {
  TSkippedDeclaration skipped;
  std::string& text = skipped.Text;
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
      text += ';';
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
    if (text.empty()) {
      text = TokenText();
    } else {
      switch (Token()) {
        case tokLParen: case tokRParen: case tokRBracket: case tokSemicolon: case tokComma: case tokColon:
          text += TokenText();
          break;
        default: {
          const char last = text.back();
          if (last != '(' && last != ')' && last != '[') text += ' ';
          text += TokenText();
        }
      }
    }
    previous = Token();
    Advance();
  } while (!(Token() == tokSemicolon && paren_depth == 0 && record_depth == 0));
  if (!text.empty() && text.back() == ' ') text.pop_back();
  text += TokenText();
  Advance();
  return skipped;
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
  bool known = IsHintDirective();
  for (std::string_view word : kProceduralDirectives) {
    if (SameName(TokenText(), word)) known = true;
  }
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
bool TDelphiParser::SkipProceduralDirectives(std::string& text, TDeclarationKind kind) {
  while (IsProceduralDirective(kind)) {
    const bool value_follows = PeekToken() == tokEqual;
    const std::optional<TSkippedDeclaration> part = SkipDeclaration(kind == TDeclarationKind::kField);
    if (!part) return false;
    text += ' ';
    text += part->Text;
    if (value_follows) break;
  }
  return true;
}

// ---- Classes, interfaces, objects ---------------------------------------------

// ClassType = ClassHeading ( ";" | ClassBody )
void TDelphiParser::ParseCIO(TFile& unit, const std::string& name, const std::string& type_params,
                             const TRawComment& raw_description, TCIOType cio_type, std::size_t mark) {
  if (Messages.Verbose()) Progress("Parsing class/interface/object " + name);
  std::unique_ptr<TCIO> cio = ParseCIOHeading(unit, name, type_params, raw_description, cio_type, mark);
  if (!cio) return;
  SetVerbatim(*cio, mark);
  if (Token() == tokSemicolon) {
    unit.AddCIO(std::move(cio));
    Advance();
    return;
  }
  ParseCIOBody(unit, std::move(cio));
}

// ClassHeading = ["packed"] Kind {Modifier} [ "(" TypeName { "," TypeName } ")" ] ["for" TypeName]
//                [ "[" Guid "]" ]
// None when the declaration ends with the heading's kind: a forward
// declaration ("class;"), or a class reference ("class of T;"), which goes
// to the unit's types.
std::unique_ptr<TCIO> TDelphiParser::ParseCIOHeading(TFile& unit, const std::string& name,
                                                     const std::string& type_params,
                                                     const TRawComment& raw_description, TCIOType cio_type,
                                                     std::size_t mark) {
  std::string kind_text;
  if (Token() == tokPacked) {
    kind_text = "packed ";
    Advance();
  }
  kind_text += TokenText();
  const bool plain_class = Token() == tokClass && kind_text == "class";
  Advance();
  // Modifiers: class sealed, class abstract, class helper, record helper,
  // objcclass external ['name' | name 'name']. Followed by ":" or "," such a
  // word is the name of the first field.
  for (;;) {
    const bool modifier = IsWord("sealed") || IsWord("abstract") || IsWord("external");
    const bool helper = IsWord("helper") && TTokenSet{tokFor, tokLParen}.Contains(PeekToken());
    if (!(modifier || helper) || StartsDeclaration()) break;
    kind_text += ' ';
    kind_text += platform::LowerCase(TokenText());
    const bool external = IsWord("external");
    Advance();
    if (external && IsWord("name") && PeekToken() == tokString) Advance();
    if (external && Token() == tokString) Advance();
  }
  if (Token() == tokSemicolon) {
    Advance();
    return nullptr;
  }
  if (cio_type == ctClass && plain_class && Token() == tokOf) {
    const std::string rest = SkipDeclarationOrRaise("Could not skip rest of declaration").Text;
    auto item = std::make_unique<TItem>(Texts(), name, raw_description.Text, raw_description.Place);
    item->SetPlace(type_place_);
    item->FullDeclaration.Assign(Texts(), name + " = class " + rest);
    SetVerbatim(*item, mark);
    unit.AddType(std::move(item));
    return nullptr;
  }
  auto cio = std::make_unique<TCIO>(Texts(), name, raw_description.Text, raw_description.Place);
  cio->SetPlace(type_place_);
  cio->CIOType = cio_type;
  cio->GenericParams.Assign(Texts(), type_params);
  const std::string_view keyword = cio_type == ctClass       ? "class"
                                   : cio_type == ctInterface ? "interface"
                                   : cio_type == ctObject    ? "object"
                                                             : "dispinterface";
  if (kind_text != keyword) cio->KindText = kind_text;
  if (Token() == tokLParen) {
    Advance();
    cio->Ancestors.emplace();
    cio->Ancestors->push_back(ParseTypeName());
    while (Token() == tokComma) {
      Advance();
      cio->Ancestors->push_back(ParseTypeName());
    }
    Expect(tokRParen);
  }
  if (Token() == tokFor) {
    Advance();
    cio->HelperFor = ParseTypeName();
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
  return cio;
}

// ClassBody = { Member } "end" {Hint} ";"
// The class goes to the unit once its "end" is read; a body cut off by the
// end of the file is dropped.
void TDelphiParser::ParseCIOBody(TFile& unit, std::unique_ptr<TCIO> cio) {
  TMemberState state;
  for (;;) {
    // A member's text begins with its prefix ("class", "generic").
    if (state.Prefix.empty()) state.MemberMark = Mark();
    switch (ParseCIOMember(unit, *cio, state)) {
      case TMemberStep::kNext: state.Prefix.clear(); break;
      case TMemberStep::kKeepPrefix: break;
      case TMemberStep::kEnd: unit.AddCIO(std::move(cio)); return;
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
      SkipHintDirectives();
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
      state.SectionWords = state.Prefix == "class" ? VerbatimSince(state.MemberMark) : std::string();
      return TMemberStep::kNext;
    case tokConst:
    case tokType:
      state.Section = Token() == tokConst ? TMemberSection::kConstants : TMemberSection::kTypes;
      state.SectionWords.clear();
      Advance();
      return TMemberStep::kNext;
    case tokProcedure:
    case tokFunction:
    case tokConstructor:
    case tokDestructor: {
      auto method = ParseFuncProc(state.Prefix, TokenText(), TRoutineContext::kClass, state.MemberMark);
      state.LastMember = method.get();
      state.LastMemberMark = state.MemberMark;
      if (method) {
        method->Visibility = state.Visibility;
        cio.AddMethod(std::move(method));
      }
      state.Section = TMemberSection::kFields;
      state.SectionWords.clear();
      return TMemberStep::kNext;
    }
    case tokProperty: {
      auto prop = ParseProperty(state.MemberMark);
      state.LastMember = prop.get();
      state.LastMemberMark = state.MemberMark;
      prop->Visibility = state.Visibility;
      cio.AddProperty(std::move(prop));
      state.Section = TMemberSection::kFields;
      state.SectionWords.clear();
      return TMemberStep::kNext;
    }
    case tokIdentifier:
    case tokAt:
    case tokOn:
    case tokPackage:
    case tokOut:
      return ParseCIOWordMember(unit, cio, state);
    default:
      RaiseError("Declaration expected");
  }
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
    state.SectionWords.clear();
    Advance();
  } else if (!is_name && directive == sdDefault) {
    SkipDeclarationOrRaise("Could not skip declaration after defaul property");
    if (Messages.Verbose()) Progress("Skipped default property keyword.");
    if (state.LastMember != nullptr) SetVerbatim(*state.LastMember, state.LastMemberMark);
  } else if (!is_name && IsWord("operator")) {
    auto method = ParseOperator(state.Prefix, TRoutineContext::kClass, state.MemberMark);
    state.LastMember = method.get();
    state.LastMemberMark = state.MemberMark;
    method->Visibility = state.Visibility;
    cio.AddMethod(std::move(method));
    state.SectionWords.clear();
  } else if (!is_name && IsWord("generic")) {
    // generic [class] procedure Foo<T>
    state.Prefix = "generic";
    Advance();
    return TMemberStep::kKeepPrefix;
  } else if (!is_name && (IsWord("required") || IsWord("optional")) && cio.KindText.starts_with("objc")) {
    // Sections of an Objective-C protocol.
    Advance();
  } else if (!is_name && IsHintDirective()) {
    // Hints after the ";" of a member (property P: T read F; deprecated;).
    SkipHintDirectives();
    if (Token() == tokSemicolon) Advance();
    if (state.LastMember != nullptr) SetVerbatim(*state.LastMember, state.LastMemberMark);
  } else if (state.Section == TMemberSection::kConstants) {
    // Constants of a class are read but not documented.
    SkipDeclarationOrRaise("Declaration expected");
  } else if (state.Section == TMemberSection::kTypes) {
    // Nested types are read but not documented. Each level is one more
    // call of ParseCIO; the bound keeps a hostile file from exhausting the
    // stack.
    if (TypeNesting >= kMaxTypeNesting)
      RaiseError("Type declarations are nested more than " + std::to_string(kMaxTypeNesting) + " levels deep");
    ++TypeNesting;
    TFile nested(texts_, unit.Name, {});
    const bool read = ParseTypeEntry(nested);
    --TypeNesting;
    if (!read) RaiseError("Declaration expected");
  } else {
    bool abandoned = false;
    ParseFields(cio, state.Visibility, state.SectionWords, abandoned);
    state.LastMember = nullptr;
    if (abandoned) return TMemberStep::kAbandoned;
  }
  return TMemberStep::kNext;
}

// Fields = Ident { "," Ident } Rest ";"
void TDelphiParser::ParseFields(TCIO& cio, TVisibility visibility, std::string_view section_words,
                                bool& abandoned) {
  std::vector<std::unique_ptr<TItem>> group;
  // As for variables: each name as written, then what follows the last.
  std::vector<std::string> written_names;
  std::size_t last_name = 0;
  for (;;) {
    TRawComment comment = TakeComment();
    const TSourcePlace place = TokenPlace();
    last_name = Mark();
    std::string name = ParseQualifiedIdentifier();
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
  std::string text;
  if (std::optional<TSkippedDeclaration> type = SkipDeclaration(true)) {
    text = std::move(type->Text);
    if (type->Procedural && !SkipProceduralDirectives(text, TDeclarationKind::kField)) text.clear();
  }
  if (text.empty()) {
    // A class body cut off by the end of the file is dropped; the section
    // loop then reports the end of input.
    abandoned = true;
    return;
  }
  // Free Pascal's static field modifier belongs to the fields before it.
  if (IsWord("static") && PeekToken() == tokSemicolon) {
    text += " static;";
    Advance();
    Advance();
  }
  std::string rest;
  if (Verbatim) {
    rest = VerbatimSince(last_name).substr(written_names.back().size());
    if (!section_words.empty()) {
      for (std::string& written : written_names) written.insert(0, std::string(section_words) + ' ');
    }
  }
  SetGroupDeclarations(group, text, written_names, rest);
  for (auto& field : group) cio.AddField(std::move(field));
}

// Property = "property" QualifiedIdent [ "[" Params "]" ] [ ":" TypeName Specifiers ] ";"
std::unique_ptr<TProperty> TDelphiParser::ParseProperty(std::size_t mark, bool after_keyword) {
  if (!after_keyword) Advance();
  TRawComment comment = TakeComment();
  const TSourcePlace place = TokenPlace();
  std::string name = ParseQualifiedIdentifier();
  auto prop = std::make_unique<TProperty>(Texts(), name, comment.Text, comment.Place);
  prop->SetPlace(place);
  if (Messages.Verbose()) Progress("Parsing property " + name);
  if (Token() == tokLBracket) {
    Advance();
    std::string index(1, '[');
    while (Token() != tokRBracket && Token() != tokEndOfInput) {
      index += TokenText();
      if (Token() == tokComma || Token() == tokColon) index += ' ';
      Advance();
    }
    Advance();
    index += ']';
    prop->IndexDecl.Assign(Texts(), index);
  } else if (Token() == tokSemicolon) {
    prop->FullDeclaration.Assign(Texts(), "property " + name + ";");
    // The ";" stays for the caller, but belongs to the text.
    if (Verbatim) prop->VerbatimDeclaration.Assign(Texts(), Lexer->VerbatimThrough(mark));
    return prop;
  }
  if (Token() == tokColon) {
    Advance();
    prop->PropType.Assign(Texts(), ParseTypeName());
    prop->FullDeclaration.Assign(Texts(), "property " + name + prop->IndexDecl + ": " + prop->PropType + ";");
    if (Token() == tokSemicolon) {
      // No specifiers (a property of an interface may have none).
      Advance();
    } else {
      SkipDeclarationOrRaise("Could not skip rest of declaration " + name);
    }
    SetVerbatim(*prop, mark);
    return prop;
  }
  prop->FullDeclaration.Assign(Texts(), "property " + name + ";");
  // A redeclared property may carry specifiers (stored, default ...): they
  // belong to it, not to the next member.
  if (Token() != tokSemicolon) {
    SkipDeclarationOrRaise("Could not skip rest of declaration " + name);
    SetVerbatim(*prop, mark);
  } else if (Verbatim) {
    prop->VerbatimDeclaration.Assign(Texts(), Lexer->VerbatimThrough(mark));
  }
  return prop;
}
