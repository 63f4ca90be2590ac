#include "parser/routine_bodies.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/text.h"

namespace {

bool IsWordChar(char c) {
  return platform::IsAsciiLetter(c) || platform::IsDigit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Reads the implementation section token by token. Only the nesting of
// blocks matters: a heading at the outermost level starts a routine, whose
// body is the block its "begin" or "asm" opens; headings before that are
// nested routines.
class BodyFinder {
 public:
  // Only the implementation section is read: the tokens from its keyword
  // on, comments left out.
  BodyFinder(std::string_view text, const std::vector<TSourceToken>& tokens) : text_(text) {
    const auto start = std::find_if(tokens.begin(), tokens.end(),
                                    [](const TSourceToken& token) { return token.Keyword == tokImplementation; });
    tokens_.reserve(static_cast<std::size_t>(tokens.end() - start));
    for (auto token = start; token != tokens.end(); ++token) {
      if (token->Class != scComment && token->Class != scDirective) tokens_.push_back(&*token);
    }
  }

  std::vector<TRoutineBody> Run() {
    if (!SkipToImplementation()) return {};
    while (at_ < tokens_.size()) {
      if (!Step()) break;
    }
    return std::move(found_);
  }

 private:
  std::string_view Word(std::size_t i) const {
    if (i >= tokens_.size()) return {};
    return text_.substr(tokens_[i]->Offset, tokens_[i]->Length);
  }
  bool IsKeyword(std::size_t i, TTokenKind keyword) const {
    return i < tokens_.size() && tokens_[i]->Keyword == keyword;
  }
  // "operator" is no reserved word: Free Pascal's operators are named by it.
  bool IsOperatorWord(std::size_t i) const {
    return i < tokens_.size() && tokens_[i]->Length == 8 && platform::SameName(Word(i), "operator");
  }
  bool IsSymbol(std::size_t i, char symbol) const {
    return i < tokens_.size() && tokens_[i]->Class == scSymbol && tokens_[i]->Length == 1 &&
           text_[tokens_[i]->Offset] == symbol;
  }
  bool IsRoutineWord(std::size_t i) const {
    return IsKeyword(i, tokProcedure) || IsKeyword(i, tokFunction) || IsKeyword(i, tokConstructor) ||
           IsKeyword(i, tokDestructor) || IsOperatorWord(i);
  }

  bool SkipToImplementation() {
    while (at_ < tokens_.size() && !IsKeyword(at_, tokImplementation)) ++at_;
    if (at_ == tokens_.size()) return false;
    ++at_;
    return true;
  }

  // One token or construct; false at the end of the section.
  bool Step() {
    const std::size_t i = at_;
    // Only keywords and "operator" open or close anything.
    if (tokens_[i]->Class != scKeyword && tokens_[i]->Length != 8) {
      ++at_;
      return true;
    }
    if (blocks_.empty() && pending_.empty() &&
        (IsKeyword(i, tokInitialization) || IsKeyword(i, tokFinalization) || (IsKeyword(i, tokEnd) && IsSymbol(i + 1, '.')))) {
      return false;
    }
    if (blocks_.empty() && IsRoutineWord(i) && StartsHeading(i)) {
      Heading(i);
      return true;
    }
    ++at_;
    if (tokens_[i]->Class != scKeyword) return true;
    if (IsKeyword(i, tokBegin) || IsKeyword(i, tokAsm)) {
      if (blocks_.empty() && !pending_.empty()) pending_.back() = true;
      blocks_.push_back(false);
    } else if (IsKeyword(i, tokTry) || (IsKeyword(i, tokCase) && (blocks_.empty() || !blocks_.back()))) {
      // The variant part of a record ends with the record's "end".
      blocks_.push_back(false);
    } else if (IsKeyword(i, tokRecord)) {
      blocks_.push_back(true);
    } else if (IsKeyword(i, tokClass) || IsKeyword(i, tokObject) || IsKeyword(i, tokInterface) ||
               IsKeyword(i, tokDispinterface)) {
      if (OpensType(i)) blocks_.push_back(false);
    } else if (IsKeyword(i, tokEnd) && !blocks_.empty()) {
      blocks_.pop_back();
      if (blocks_.empty() && !pending_.empty() && pending_.back()) pending_.pop_back();
    }
    return true;
  }

  // A routine word that begins a heading, not a procedural type
  // (T = procedure, X: function) nor an anonymous method: it follows the
  // end of a declaration, an attribute, the section's start or Free
  // Pascal's "generic", with "class" perhaps between.
  bool StartsHeading(std::size_t i) const {
    const std::size_t first = i > 0 && IsKeyword(i - 1, tokClass) ? i - 1 : i;
    if (first == 0) return true;
    const std::size_t previous = first - 1;
    return IsSymbol(previous, ';') || IsSymbol(previous, ']') || IsKeyword(previous, tokImplementation) ||
           platform::SameName(Word(previous), "generic");
  }

  // Whether "class" (or object, interface) at `i` opens a type that ends
  // with "end": not a prefix (class procedure), a class reference type
  // (class of), a forward declaration (class;) nor a short one
  // (class(TBase);).
  bool OpensType(std::size_t i) const {
    if (i > 0 && IsKeyword(i - 1, tokOf)) return false;  // of object
    std::size_t next = i + 1;
    if (IsSymbol(next, ';') || IsKeyword(next, tokOf) || IsRoutineWord(next) || IsKeyword(next, tokProperty) ||
        IsKeyword(next, tokVar) || IsKeyword(next, tokThreadvar) || IsKeyword(next, tokConst)) {
      return false;
    }
    if (IsSymbol(next, '(')) {
      int parens = 0;
      for (; next < tokens_.size(); ++next) {
        if (IsSymbol(next, '(')) ++parens;
        if (IsSymbol(next, ')') && --parens == 0) break;
      }
      return !IsSymbol(next + 1, ';');
    }
    return true;
  }

  void Heading(std::size_t i) {
    TRoutineBody body;
    body.Line = LineOf(tokens_[i > 0 && IsKeyword(i - 1, tokClass) ? i - 1 : i]->Offset);
    at_ = i + 1;
    ReadName(body);
    if (IsSymbol(at_, '(')) ReadParameters(body);
    // The result type, directives and hints, up to where the heading ends.
    bool has_body = true;
    while (at_ < tokens_.size()) {
      if (IsKeyword(at_, tokBegin) || IsKeyword(at_, tokVar) || IsKeyword(at_, tokConst) || IsKeyword(at_, tokType) ||
          IsKeyword(at_, tokLabel) || IsKeyword(at_, tokAsm) || IsRoutineWord(at_) || IsKeyword(at_, tokClass)) {
        break;
      }
      const std::string_view word = Word(at_);
      if (platform::SameName(word, "forward") || platform::SameName(word, "external")) has_body = false;
      ++at_;
    }
    if (!has_body) return;
    if (pending_.empty()) found_.push_back(std::move(body));
    pending_.push_back(false);
  }

  // Name { "." Name }, each part perhaps with type parameters; an
  // operator's symbol or name.
  void ReadName(TRoutineBody& body) {
    while (at_ < tokens_.size()) {
      if (IsSymbol(at_, '(') || IsSymbol(at_, ';') || IsSymbol(at_, ':')) return;
      body.Name.push_back(Word(at_++));
      if (IsSymbol(at_, '<')) SkipTypeParameters();
      if (!IsSymbol(at_, '.')) return;
      ++at_;
    }
  }

  void SkipTypeParameters() {
    int angles = 0;
    for (; at_ < tokens_.size(); ++at_) {
      if (IsSymbol(at_, '<')) ++angles;
      if (IsSymbol(at_, '>') && --angles == 0) {
        ++at_;
        return;
      }
      if (IsSymbol(at_, ';') || IsSymbol(at_, '(')) return;
    }
  }

  // "(" group { ";" group } ")", a group: [modifier] names [":" type ["=" default]].
  void ReadParameters(TRoutineBody& body) {
    body.HasParamList = true;
    ++at_;
    std::size_t names = 0;
    std::size_t type_start = 0;
    bool in_type = false, in_default = false;
    int parens = 0;
    auto end_group = [&](std::size_t type_end) {
      std::string type;
      if (in_type) type = NormalizedType(text_.substr(tokens_[type_start]->Offset,
                                                      tokens_[type_end - 1]->Offset + tokens_[type_end - 1]->Length -
                                                          tokens_[type_start]->Offset));
      for (std::size_t n = 0; n < names; ++n) body.ParamTypes.push_back(type);
      names = 0;
      in_type = in_default = false;
    };
    std::size_t type_end = 0;
    for (; at_ < tokens_.size(); ++at_) {
      if (IsSymbol(at_, '(') || IsSymbol(at_, '[')) ++parens;
      if ((IsSymbol(at_, ')') || IsSymbol(at_, ']')) && parens-- == 0) break;
      if (parens > 0) continue;
      if (IsSymbol(at_, ';')) {
        end_group(in_default ? type_end : at_);
      } else if (IsSymbol(at_, ':') && !in_type) {
        in_type = true;
        type_start = at_ + 1;
      } else if (IsSymbol(at_, '=') && in_type && !in_default) {
        in_default = true;
        type_end = at_;
      } else if (!in_type && tokens_[at_]->Class == scName) {
        ++names;
      }
    }
    end_group(in_default ? type_end : at_);
    if (at_ < tokens_.size()) ++at_;
  }

  uint32_t LineOf(std::size_t offset) {
    const char* const data = text_.data();
    while (line_offset_ < offset) {
      const auto* newline = static_cast<const char*>(std::memchr(data + line_offset_, '\n', offset - line_offset_));
      if (newline == nullptr) {
        line_offset_ = offset;
        break;
      }
      ++line_;
      line_offset_ = static_cast<std::size_t>(newline - data) + 1;
    }
    return line_;
  }

  std::string_view text_;
  std::vector<const TSourceToken*> tokens_;
  std::size_t at_ = 0;
  // The open blocks, innermost last: true for a record.
  std::vector<bool> blocks_;
  // The routines whose body has not ended, outermost first: true once
  // their body has begun.
  std::vector<bool> pending_;
  std::vector<TRoutineBody> found_;
  std::size_t line_offset_ = 0;
  uint32_t line_ = 1;
};

}  // namespace

std::vector<TRoutineBody> FindRoutineBodies(std::string_view text, const std::vector<TSourceToken>& tokens) {
  return BodyFinder(text, tokens).Run();
}

std::string NormalizedType(std::string_view type) {
  std::string out;
  bool blank = false;
  for (char c : platform::Trim(type)) {
    if (static_cast<unsigned char>(c) <= ' ') {
      blank = true;
      continue;
    }
    if (blank && !out.empty() && IsWordChar(out.back()) && IsWordChar(c)) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

namespace {

// The routines of one name among a list's, in list order.
using TByName = std::unordered_map<std::string_view, std::vector<const TMethod*>, platform::NameHash, platform::NameEqual>;

void AddRoutines(TByName& by_name, const TMethodList* list) {
  if (list == nullptr) return;
  for (const TMethod& method : *list) by_name[method.Name].push_back(&method);
}

bool SameTypes(const TParameters& declared, const std::vector<std::string>& written) {
  if (declared.size() != written.size()) return false;
  for (std::size_t i = 0; i < declared.size(); ++i) {
    if (!platform::SameName(NormalizedType(declared[i].Type), written[i])) return false;
  }
  return true;
}

}  // namespace

std::unordered_map<const TMethod*, uint32_t> MatchRoutineBodies(const TFile& unit,
                                                                 const std::vector<TRoutineBody>& bodies) {
  std::unordered_map<const TMethod*, uint32_t> lines;
  TByName routines;
  AddRoutines(routines, unit.FuncsProcs.get());
  std::unordered_map<std::string_view, TByName, platform::NameHash, platform::NameEqual> methods;
  for (const TRoutineBody& body : bodies) {
    const TByName* scope = &routines;
    if (body.Name.size() == 2) {
      const TCIO* cio = unit.CIOs ? unit.CIOs->FindName(body.Name[0]) : nullptr;
      if (cio == nullptr) continue;
      auto [entry, added] = methods.try_emplace(cio->Name.view());
      if (added) AddRoutines(entry->second, cio->Methods.get());
      scope = &entry->second;
    } else if (body.Name.size() != 1) {
      continue;
    }
    const auto hit = scope->find(body.Name.back());
    if (hit == scope->end()) continue;
    const TMethod* chosen = nullptr;
    for (const TMethod* candidate : hit->second) {
      if (lines.contains(candidate)) continue;
      if (!body.HasParamList || hit->second.size() == 1 || SameTypes(candidate->Params(), body.ParamTypes)) {
        chosen = candidate;
        break;
      }
    }
    if (chosen != nullptr) lines.emplace(chosen, body.Line);
  }
  return lines;
}
