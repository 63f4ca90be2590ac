#pragma once
// The index of the search field: every documented declaration with its kind,
// owner and link target, as the script search-index.js.
#include "languages/Un_Languages.h"

class TFileList;
namespace platform {
class OutputFile;
}

/// Writes search-index.js for the units of `units`, whose link targets are
/// assigned, into the open `file`; kinds are named in `language`. The text is
/// pure ASCII: every other character of a name is a JavaScript escape, so no
/// name can end its string or carry markup, whatever the page's character
/// set. With `records`, helpers are of kinds of their own ("record
/// helper").
void WriteSearchIndex(const TFileList& units, TLanguage language, platform::OutputFile& file, bool records = false);
