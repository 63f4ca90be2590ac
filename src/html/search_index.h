#pragma once
// The index of the search field: every documented declaration with its kind,
// owner and link target, as the script search-index.js.
#include <string>
#include <string_view>

#include "languages/Un_Languages.h"

class Diagnostics;
class TFileList;
namespace platform {
class OutputBudget;
class OutputFile;
}

/// Writes search-index.js for the units of `units`, whose link targets are
/// assigned, into the open `file`; kinds are named in `language`. The text is
/// pure ASCII: every other character of a name is a JavaScript escape, so no
/// name can end its string or carry markup, whatever the page's character
/// set. With `records`, helpers are of kinds of their own ("record
/// helper").
void WriteSearchIndex(const TFileList& units, TLanguage language, platform::OutputFile& file, bool records = false);

/// Appends `text` as the inside of a JavaScript string: ASCII letters,
/// digits and harmless punctuation as they are, everything else as \uXXXX.
/// UTF-8 sequences become their code points; a byte that begins none
/// stands for itself (as in Latin-1). Control characters become blanks, so
/// that a text never spans lines of a script.
void AppendJsText(std::string& out, std::string_view text);

/// Writes search-index.js into `directory` (ending in "/") from `budget`;
/// a file that cannot be written is reported to `messages`.
void WriteSearchIndexFile(const TFileList& units, TLanguage language, const std::string& directory,
                          platform::OutputBudget& budget, Diagnostics& messages, bool records = false);
