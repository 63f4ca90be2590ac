#pragma once
// Comments read as Markdown (--markdown): CommonMark with GitHub's tables
// and autolinks, through md4c, into the running text of the comment model.
#include <string>
#include <string_view>

#include "comments/Un_CommentParser.h"

/// The Markdown document that a comment's raw text holds: the comment
/// markers taken off (a star comment's opening stars, its closing star, and
/// a column of stars when every line after the first begins with one; a
/// "///" block comes without its slashes), the indentation its lines share
/// removed (a star comment's first line stands after its marker and only
/// loses its leading blanks), control characters made blanks, lines ended
/// by LF, the text cut at a NUL.
std::string MarkdownSource(std::string_view raw, bool star_comment);

/// `list` with the words of its tiText items read as Markdown: paragraphs,
/// lists, code spans and blocks, emphasis, links and autolinks, headings (in
/// bold), quotations, rules and tables. Its other items (references, links,
/// breaks, styled words) keep their place among the words. Raw HTML stays
/// text. With `dedent` the lines after the first lose the indentation they
/// share (the first begins after a tag). None for none, or for text that
/// holds nothing to show; `list` itself, unchanged, if the Markdown reader
/// fails.
TTextListPtr ApplyMarkdown(TTextListPtr list, bool dedent = false);
