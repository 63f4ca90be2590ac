#pragma once
// A test-only outline of a parsed comment, so that a whole result is checked
// in one comparison. Texts are quoted to show their blanks; "none" is an
// absent list or entry, "?" an entry missing from a partner list; block
// items show as "list{", "}item" and the like.
#include <string>

#include "comments/Un_CommentParser.h"

std::string Show(const TTextList* list);
std::string Show(const TComment* comment);
