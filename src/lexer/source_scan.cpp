#include "lexer/source_scan.h"

#include "lexer/Un_DelphiLexEl.h"
#include "platform/text.h"

namespace {

bool IsNameStart(char c) { return platform::IsAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
bool IsNamePart(char c) { return IsNameStart(c) || platform::IsDigit(c); }
bool IsHexDigit(char c) { return platform::IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

class SourceScanner {
 public:
  explicit SourceScanner(std::string_view text) : text_(text) {}

  std::vector<TSourceToken> Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0') {
        ++at_;
        continue;
      }
      const std::size_t start = at_;
      const TSourceClass kind = ScanOne(c);
      tokens_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(at_ - start), kind});
    }
    return std::move(tokens_);
  }

 private:
  char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  TSourceClass ScanOne(char c) {
    if (c == '{') return BraceComment();
    if (c == '(' && At(at_ + 1) == '*') return StarComment();
    if (c == '/' && At(at_ + 1) == '/') {
      while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      return scComment;
    }
    if (c == '\'' || c == '#') return StringLiteral();
    if (platform::IsDigit(c) || (c == '$' && IsHexDigit(At(at_ + 1))) || (c == '%' && (At(at_ + 1) == '0' || At(at_ + 1) == '1')) ||
        (c == '&' && At(at_ + 1) >= '0' && At(at_ + 1) <= '7')) {
      return Number();
    }
    if (IsNameStart(c) || (c == '&' && IsNameStart(At(at_ + 1)))) return Word();
    ++at_;
    return scSymbol;
  }

  TSourceClass BraceComment() {
    const bool directive = At(at_ + 1) == '$';
    const std::size_t start = at_;
    int depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '{' && (depth == 0 || nested_)) ++depth;
      if (c == '}' && --depth == 0) break;
    }
    if (directive) NoteMode(text_.substr(start + 2, at_ - start - 2));
    return directive ? scDirective : scComment;
  }

  TSourceClass StarComment() {
    const bool directive = At(at_ + 2) == '$';
    const std::size_t end = text_.find("*)", at_ + 2);
    at_ = end == std::string_view::npos ? text_.size() : end + 2;
    return directive ? scDirective : scComment;
  }

  // 'text''s', #13#10, and their concatenations; a quote left open ends
  // with its line.
  TSourceClass StringLiteral() {
    while (at_ < text_.size()) {
      if (text_[at_] == '\'') {
        ++at_;
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') {
          if (text_[at_++] == '\'') {
            if (At(at_) != '\'') break;
            ++at_;
          }
        }
      } else if (text_[at_] == '#') {
        ++at_;
        if (At(at_) == '$') ++at_;
        while (IsHexDigit(At(at_))) ++at_;
      } else {
        break;
      }
    }
    return scString;
  }

  TSourceClass Number() {
    ++at_;
    while (IsHexDigit(At(at_)) || At(at_) == '_') ++at_;
    if (At(at_) == '.' && platform::IsDigit(At(at_ + 1))) {
      ++at_;
      while (platform::IsDigit(At(at_))) ++at_;
    }
    if ((At(at_) == 'e' || At(at_) == 'E') && (platform::IsDigit(At(at_ + 1)) || At(at_ + 1) == '-' || At(at_ + 1) == '+')) {
      at_ += 2;
      while (platform::IsDigit(At(at_))) ++at_;
    }
    return scNumber;
  }

  TSourceClass Word() {
    const bool escaped = text_[at_] == '&';
    if (escaped) ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && IsNamePart(text_[at_])) ++at_;
    if (escaped || AfterPeriod(start)) return scName;
    return KeywordToken(text_.substr(start, at_ - start)) != tokIdentifier ? scKeyword : scName;
  }

  // A member of a record or unit may be named like a reserved word
  // (Self.Type, System.Object).
  bool AfterPeriod(std::size_t start) const {
    if (tokens_.empty()) return false;
    const TSourceToken& last = tokens_.back();
    return last.Class == scSymbol && text_[last.Offset] == '.' && last.Offset + 1 == start;
  }

  // {$MODE OBJFPC} and {$MODE FPC} make brace comments nest.
  void NoteMode(std::string_view directive) {
    std::string_view body = platform::Trim(directive);
    if (!platform::StartsWithName(body, "mode") || body.size() < 5 || IsNamePart(body[4])) return;
    body = platform::Trim(body.substr(4));
    std::size_t end = 0;
    while (end < body.size() && IsNamePart(body[end])) ++end;
    const std::string_view mode = body.substr(0, end);
    nested_ = platform::SameName(mode, "objfpc") || platform::SameName(mode, "fpc");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool nested_ = false;
  std::vector<TSourceToken> tokens_;
};

}  // namespace

std::vector<TSourceToken> ScanSource(std::string_view text) { return SourceScanner(text).Run(); }
