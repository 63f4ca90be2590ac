#include "parser/Un_DelphiParser.h"

#include "platform/platform.h"
#include "platform/text.h"

using platform::SameName;

TDelphiParser::TDelphiParser(const std::string& file_name, const std::vector<std::string>& include_paths,
                             std::vector<std::string>& defines, bool quiet)
    : FileName(file_name), Quiet(quiet) {
  Lexer = std::make_unique<TDelphiLexAn>(file_name, include_paths, defines, quiet);
}

TDelphiParser::TDelphiParser(std::unique_ptr<TDelphiLexAn> lexer, bool quiet)
    : FileName(lexer->FileName), Lexer(std::move(lexer)), Quiet(quiet) {}

void TDelphiParser::Progress(const std::string& line) const {
  if (!Quiet) platform::PrintLine(line);
}

void TDelphiParser::RaiseError(std::string_view message) {
  throw EDelphiParser(FileName + ": " + std::string(message) + "\r\nAt: " + Lexer->GetContext());
}

// QualifiedIdent = Ident { "." Ident }
std::string TDelphiParser::ParseQualifiedIdentifier() {
  Lexer->CheckToken(TTokenSet{tokIdentifier});
  std::string name = TokenText();
  Advance();
  while (Token() == tokPeriod) {
    Advance();
    Lexer->CheckToken(TTokenSet{tokIdentifier});
    name += '.';
    name += TokenText();
    Advance();
  }
  return name;
}

bool TDelphiParser::StartsDeclaration() {
  const TDelphiLexAnState state = Lexer->SaveState();
  Advance();
  const bool starts = Token() == tokColon || Token() == tokComma;
  Lexer->RestoreState(state);
  return starts;
}

// File = ("unit" | "program" | "library") QualifiedIdent ";" ...
std::unique_ptr<TFile> TDelphiParser::Parse() {
  switch (Token()) {
    case tokUnit: return ParseUnit();
    case tokProgram:
    case tokLibrary: return ParseProgramOrLibrary(Token());
    default: return nullptr;
  }
}

std::unique_ptr<TFile> TDelphiParser::ParseFileHeader(TTokenKind keyword) {
  Expect(keyword);
  std::string comment = TakeComment();
  std::string name = ParseQualifiedIdentifier();
  auto unit = std::make_unique<TFile>(std::move(name), std::move(comment));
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
  Progress("Parsing " + unit.Name + " ...");
  while (Token() != tokImplementation) {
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
        unit.AddFuncProc(ParseFuncProc({}, TokenText()));
        break;
      case tokLabel:
        ParseLabelSection();
        break;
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

// ConstSection = ("const" | "resourcestring") { QualifiedIdent Rest ";" }
void TDelphiParser::ParseConstantSection(TFile& unit) {
  Advance();
  while (Token() == tokIdentifier) {
    std::string comment = TakeComment();
    std::string name = ParseQualifiedIdentifier();
    auto item = std::make_unique<TItem>(name, std::move(comment));
    Progress("Parsing constant " + name);
    if (!SkipDeclaration()) RaiseError("Could not skip declaration of constant " + name);
    if (!SkippedText.empty() && SkippedText[0] == '=') SkippedText.insert(0, 1, ' ');
    item->FullDeclaration = name + SkippedText;
    unit.AddConstant(std::move(item));
  }
}

// TypeSection = "type" { QualifiedIdent ( ";" | "=" TypeDecl ) }
void TDelphiParser::ParseTypeSection(TFile& unit) {
  Advance();
  while (Token() == tokIdentifier) {
    std::string name = ParseQualifiedIdentifier();
    std::string comment = TakeComment();
    Progress("Parsing type " + name);
    if (Token() == tokSemicolon) {
      Advance();
      continue;
    }
    Expect(tokEqual);
    switch (Token()) {
      case tokClass: ParseCIO(unit, name, comment, ctClass); continue;
      case tokDispinterface: ParseCIO(unit, name, comment, ctDispInterface); continue;
      case tokInterface: ParseCIO(unit, name, comment, ctInterface); continue;
      case tokObject: ParseCIO(unit, name, comment, ctObject); continue;
      default: break;
    }
    if (!SkipDeclaration()) RaiseError("Could not skip rest of declaration");
    auto item = std::make_unique<TItem>(name, std::move(comment));
    item->FullDeclaration = name + " = " + SkippedText;
    unit.AddType(std::move(item));
  }
}

// VarSection = ("var" | "threadvar") { Ident { "," Ident } ":" Rest ";" { Directive Rest ";" } }
void TDelphiParser::ParseVariableSection(TFile& unit) {
  Advance();
  while (Token() == tokIdentifier) {
    std::vector<std::unique_ptr<TItem>> group;
    do {
      std::string comment = TakeComment();
      std::string name = ParseQualifiedIdentifier();
      group.push_back(std::make_unique<TItem>(std::move(name), std::move(comment)));
      if (Token() == tokComma) Advance();
    } while (Token() != tokColon);
    Expect(tokColon);
    if (!SkipDeclaration()) RaiseError("Could not skip constant declaration");
    while (Token() == tokIdentifier && StandardDirectiveIndex(TokenText()) != sdNone && !StartsDeclaration()) {
      if (!SkipDeclaration()) RaiseError("Could not skip constant declaration");
    }
    for (auto& item : group) {
      item->FullDeclaration = item->Name + ": " + SkippedText;
      unit.AddVariable(std::move(item));
    }
  }
}

void TDelphiParser::ParseLabelSection() { SkipDeclaration(); }

bool TDelphiParser::IsRoutineDirective() {
  if (Token() == tokInline) return true;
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
      for (std::string_view word : {"static", "final", "varargs", "experimental"}) {
        if (SameName(TokenText(), word)) directive = true;
      }
  }
  // A directive word followed by ":" or "," is the name of the next member.
  return directive && !StartsDeclaration();
}

static bool IsWordToken(TTokenKind kind) {
  return kind == tokIdentifier || kind == tokNumber || kind == tokString || kind >= tokAnd;
}

// Routine = Keyword QualifiedIdent Header ";" { Directive { Argument } ";" }
std::unique_ptr<TMethod> TDelphiParser::ParseFuncProc(std::string_view prefix, std::string keyword) {
  Advance();
  std::string comment = TakeComment();
  std::string name = ParseQualifiedIdentifier();
  auto method = std::make_unique<TMethod>(name, std::move(comment));
  if (SameName(keyword, "Constructor")) {
    method->MethodType = mtConstructor;
  } else if (SameName(keyword, "Destructor")) {
    method->MethodType = mtDestructor;
  } else {
    method->MethodType = mtProcedureFunction;
  }
  Progress("Parsing " + keyword + " " + name);
  std::string& text = method->FullDeclaration;
  if (!prefix.empty()) {
    text += prefix;
    text += ' ';
  }
  text += keyword + " " + name;

  int depth = 0;
  bool previous_word = true;
  while (!(Token() == tokSemicolon && depth == 0) && Token() != tokEndOfInput) {
    const bool word = IsWordToken(Token());
    // Two words in a row ("array of const") keep a blank between them.
    if (word && previous_word && !text.empty() && text.back() != ' ') text += ' ';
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
    Advance();
  }
  Advance();
  text += ';';

  while (IsRoutineDirective()) {
    text += ' ';
    text += TokenText();
    Advance();
    while (Token() != tokSemicolon && Token() != tokEndOfInput) {
      text += ' ';
      text += TokenText();
      Advance();
    }
    Expect(tokSemicolon);
    text += ';';
  }
  return method;
}

// Collects tokens through the ";" that ends the declaration, counting
// parentheses and record/end pairs.
bool TDelphiParser::SkipDeclaration() {
  SkippedText.clear();
  int paren_depth = 0;
  int record_depth = 0;
  do {
    if (Token() == tokEndOfInput) return false;
    switch (Token()) {
      case tokLParen: ++paren_depth; break;
      case tokRParen: --paren_depth; break;
      case tokRecord: ++record_depth; break;
      case tokEnd: --record_depth; break;
      default: break;
    }
    if (SkippedText.empty()) {
      SkippedText = TokenText();
    } else {
      switch (Token()) {
        case tokLParen: case tokRParen: case tokRBracket: case tokSemicolon: case tokComma: case tokColon:
          SkippedText += TokenText();
          break;
        default: {
          const char last = SkippedText.back();
          if (last != '(' && last != ')' && last != '[') SkippedText += ' ';
          SkippedText += TokenText();
        }
      }
    }
    Advance();
  } while (!(Token() == tokSemicolon && paren_depth == 0 && record_depth == 0));
  if (!SkippedText.empty() && SkippedText.back() == ' ') SkippedText.pop_back();
  SkippedText += TokenText();
  Advance();
  return true;
}

// ClassType = Kind [ "(" QualifiedIdent { "," QualifiedIdent } ")" ] [ "[" String "]" ]
//             ( ";" | { Member } "end" ";" )
void TDelphiParser::ParseCIO(TFile& unit, const std::string& name, const std::string& raw_description,
                             TCIOType cio_type) {
  Progress("Parsing class/interface/object " + name);
  Advance();
  if (Token() == tokSemicolon) {
    Advance();
    return;
  }
  if (cio_type == ctClass && Token() == tokOf) {
    if (!SkipDeclaration()) RaiseError("Could not skip rest of declaration");
    auto item = std::make_unique<TItem>(name, raw_description);
    item->FullDeclaration = name + " = class " + SkippedText;
    unit.AddType(std::move(item));
    return;
  }
  auto cio = std::make_unique<TCIO>(name, raw_description);
  cio->CIOType = cio_type;
  if (Token() == tokLParen) {
    Advance();
    cio->Ancestors.emplace();
    cio->Ancestors->push_back(ParseQualifiedIdentifier());
    while (Token() == tokComma) {
      Advance();
      cio->Ancestors->push_back(ParseQualifiedIdentifier());
    }
    Expect(tokRParen);
  }
  if (Token() == tokLBracket) {
    Advance();
    Expect(tokString);
    Expect(tokRBracket);
  }
  if (Token() == tokSemicolon) {
    unit.AddCIO(std::move(cio));
    Advance();
    return;
  }

  TVisibility visibility = vsPublic;
  std::string prefix;
  for (;;) {
    const bool class_prefix = Token() == tokClass;
    switch (Token()) {
      case tokEnd:
        Advance();
        Expect(tokSemicolon);
        unit.AddCIO(std::move(cio));
        return;
      case tokSemicolon:
        Advance();
        break;
      case tokClass:
        prefix = TokenText();
        Advance();
        break;
      case tokProcedure:
      case tokFunction:
      case tokConstructor:
      case tokDestructor: {
        auto method = ParseFuncProc(prefix, TokenText());
        method->Visibility = visibility;
        cio->AddMethod(std::move(method));
        break;
      }
      case tokProperty: {
        auto prop = ParseProperty();
        prop->Visibility = visibility;
        cio->AddProperty(std::move(prop));
        break;
      }
      case tokIdentifier: {
        const TStandardDirective directive = StandardDirectiveIndex(TokenText());
        if (directive == sdPrivate) {
          visibility = vsPrivate;
          Advance();
        } else if (directive == sdProtected) {
          visibility = vsProtected;
          Advance();
        } else if (directive == sdPublic) {
          visibility = vsPublic;
          Advance();
        } else if (directive == sdPublished) {
          visibility = vsPublished;
          Advance();
        } else if (directive == sdAutomated) {
          visibility = vsAutomated;
          Advance();
        } else if (directive == sdDefault && !StartsDeclaration()) {
          if (!SkipDeclaration()) RaiseError("Could not skip declaration after defaul property");
          Progress("Skipped default property keyword.");
        } else {
          bool abandoned = false;
          ParseFields(*cio, visibility, abandoned);
          if (abandoned) return;
        }
        break;
      }
      default:
        RaiseError("Declaration expected");
    }
    if (!class_prefix) prefix.clear();
  }
}

// Fields = Ident { "," Ident } Rest ";"
void TDelphiParser::ParseFields(TCIO& cio, TVisibility visibility, bool& abandoned) {
  std::vector<std::unique_ptr<TItem>> group;
  for (;;) {
    std::string comment = TakeComment();
    std::string name = ParseQualifiedIdentifier();
    auto field = std::make_unique<TItem>(name, std::move(comment));
    Progress("Parse field " + name);
    field->Visibility = visibility;
    group.push_back(std::move(field));
    if (Token() != tokComma) break;
    Advance();
  }
  if (!SkipDeclaration()) {
    // A class body cut off by the end of the file is dropped; the section
    // loop then reports the end of input.
    abandoned = true;
    return;
  }
  for (auto& field : group) {
    field->FullDeclaration = field->Name + SkippedText;
    cio.AddField(std::move(field));
  }
}

// Property = "property" QualifiedIdent [ "[" Params "]" ] [ ":" QualifiedIdent Specifiers ] ";"
std::unique_ptr<TProperty> TDelphiParser::ParseProperty() {
  Advance();
  std::string comment = TakeComment();
  std::string name = ParseQualifiedIdentifier();
  auto prop = std::make_unique<TProperty>(name, std::move(comment));
  Progress("Parsing property " + name);
  if (Token() == tokLBracket) {
    Advance();
    prop->IndexDecl.assign(1, '[');
    while (Token() != tokRBracket && Token() != tokEndOfInput) {
      prop->IndexDecl += TokenText();
      if (Token() == tokComma || Token() == tokColon) prop->IndexDecl += ' ';
      Advance();
    }
    Advance();
    prop->IndexDecl += ']';
  } else if (Token() == tokSemicolon) {
    prop->FullDeclaration = "property " + name + ";";
    return prop;
  }
  if (Token() == tokColon) {
    Advance();
    prop->PropType = ParseQualifiedIdentifier();
    prop->FullDeclaration = "property " + name + prop->IndexDecl + ": " + prop->PropType + ";";
    if (!SkipDeclaration()) RaiseError("Could not skip rest of declaration " + name);
    return prop;
  }
  prop->FullDeclaration = "property " + name + ";";
  // A redeclared property may carry specifiers (stored, default ...): they
  // belong to it, not to the next member.
  if (Token() != tokSemicolon) {
    if (!SkipDeclaration()) RaiseError("Could not skip rest of declaration " + name);
  }
  return prop;
}
