#pragma once
// A whole source file as a reader sees it: every comment, directive,
// literal and word in place, the text of inactive branches and of the
// implementation section included. For showing a source and finding its
// routine bodies; reading declarations is the analyser's job.
#include <cstdint>
#include <string_view>
#include <vector>

#include "lexer/Un_DelphiLexEl.h"

enum TSourceClass : uint8_t { scSymbol, scKeyword, scName, scNumber, scString, scComment, scDirective };

/// One token of a source text; white space lies between tokens.
struct TSourceToken {
  uint32_t Offset = 0;
  uint32_t Length = 0;
  TSourceClass Class = scSymbol;
  /// For a keyword, which one; tokIdentifier otherwise.
  TTokenKind Keyword = tokIdentifier;
};

/// The tokens of `text` in order. Brace comments nest from a {$MODE FPC}
/// or {$MODE OBJFPC} on, as the analyser reads them. A comment or literal
/// left open runs to the end of the text (a literal: of its line). A
/// reserved word after "." or "&" is a name.
std::vector<TSourceToken> ScanSource(std::string_view text);
