#include "html/Un_HTMLDocGen.h"

// The HtmlHelp project files and the compiler start; filled in separately.
void THTMLDocGenerator::WriteHtmlHelpFiles() {}
void THTMLDocGenerator::CompileHtmlHelp() {}
