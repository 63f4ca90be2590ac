#pragma once
// The documentation model as one JSON document (format "corvane-model",
// version 3; its JSON Schema is schema/corvane-model.schema.json), written
// piece by piece so that memory stays near what the model itself takes.
#include <iosfwd>
#include <string>
#include <string_view>

#include "diagnostics/diagnostics.h"
#include "model/Un_DelphiClasses.h"
#include "platform/platform.h"

/// Writes the finished model of `units` to `file_name`, counting what it
/// writes in `budget` (none: no bound). False, after its message, when the
/// file cannot be written; false without one when it passed the budget.
bool WriteModelJson(const std::string& file_name, const TFileList& units, Diagnostics& messages,
                    platform::OutputBudget* budget = nullptr);

/// The same document, appended to `out`.
void AppendModelJson(std::string& out, const TFileList& units);

/// `text` as valid UTF-8: bytes that are no part of a UTF-8 sequence are
/// read as Latin-1, as older sources are written.
std::string ValidUtf8(std::string_view text);
