#pragma once
// A declaration's text as the parser builds it from tokens: the text, and
// where each token it holds begins and what kind of token it is. Blanks and
// words the parser adds of its own ("class " before a class method) are
// text without a token.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/Un_DelphiLexEl.h"

using TDeclToken = TTokenSpan;

class TDeclText {
 public:
  TDeclText() = default;
  /// A text without tokens.
  explicit TDeclText(std::string_view raw) : text_(raw) {}
  TDeclText(std::string text, std::vector<TDeclToken> tokens) : text_(std::move(text)), tokens_(std::move(tokens)) {}

  const std::string& Text() const { return text_; }
  const std::vector<TDeclToken>& Tokens() const { return tokens_; }
  bool empty() const { return text_.empty(); }
  char back() const { return text_.back(); }

  /// Appends one token as `spelling`.
  void Token(TTokenKind kind, std::string_view spelling) {
    // Room for a typical declaration at once, rather than growing by
    // doubling from one token.
    if (tokens_.empty()) {
      tokens_.reserve(kTypicalTokens);
      text_.reserve(kTypicalTokens * 6);
    }
    tokens_.push_back({static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(spelling.size()), kind});
    text_.append(spelling);
  }
  /// Appends text that holds no token (blanks, or words the parser adds).
  void Raw(std::string_view text) { text_.append(text); }
  void Raw(char c) { text_.push_back(c); }
  /// Appends `other`, its tokens with it.
  void Append(const TDeclText& other) {
    const auto shift = static_cast<uint32_t>(text_.size());
    tokens_.reserve(tokens_.size() + other.tokens_.size());
    for (TDeclToken token : other.tokens_) {
      token.Offset += shift;
      tokens_.push_back(token);
    }
    text_.append(other.text_);
  }
  /// Puts `raw` (no token) before the text.
  void PrependRaw(std::string_view raw) {
    for (TDeclToken& token : tokens_) token.Offset += static_cast<uint32_t>(raw.size());
    text_.insert(0, raw);
  }
  /// Removes a last character that belongs to no token (a blank).
  void DropTrailingBlank() {
    if (!text_.empty() && text_.back() == ' ' &&
        (tokens_.empty() || tokens_.back().Offset + tokens_.back().Length < text_.size()))
      text_.pop_back();
  }
  /// The text from `from` on, with its tokens.
  TDeclText Tail(std::size_t from) const {
    TDeclText tail;
    tail.text_ = text_.substr(from);
    for (TDeclToken token : tokens_) {
      if (token.Offset < from) continue;
      token.Offset -= static_cast<uint32_t>(from);
      tail.tokens_.push_back(token);
    }
    return tail;
  }
  void Clear() {
    text_.clear();
    tokens_.clear();
  }

 private:
  static constexpr std::size_t kTypicalTokens = 16;
  std::string text_;
  std::vector<TDeclToken> tokens_;
};
