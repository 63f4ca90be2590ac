#pragma once
// The HTML generator with the writers its pages are made of opened up, so
// that a test can call one writer and read what it wrote.
#include "html/Un_HTMLDocGen.h"

namespace test_support {

// Holds the probe's messages, so that they exist before the generator that
// borrows them.
struct ProbeMessages {
  Diagnostics messages;
};

class HtmlGeneratorProbe : private ProbeMessages, public THTMLDocGenerator {
 public:
  /// Progress lines are printed unless `quiet`.
  explicit HtmlGeneratorProbe(bool quiet) : THTMLDocGenerator(TGeneratorSettings(), messages) {
    messages.SetVerbose(!quiet);
  }

  using THTMLDocGenerator::WriteAbstractCell;
  using THTMLDocGenerator::WriteAnchorEnd;
  using THTMLDocGenerator::WriteAnchorStart;
  using THTMLDocGenerator::WriteBold;
  using THTMLDocGenerator::WriteCellEnd;
  using THTMLDocGenerator::WriteCellStart;
  using THTMLDocGenerator::WriteCIO;
  using THTMLDocGenerator::WriteCIODeclaration;
  using THTMLDocGenerator::WriteCIOs;
  using THTMLDocGenerator::WriteCodeEnd;
  using THTMLDocGenerator::WriteCodeStart;
  using THTMLDocGenerator::WriteDeclaration;
  using THTMLDocGenerator::WriteEndOfDocument;
  using THTMLDocGenerator::WriteFooter;
  using THTMLDocGenerator::WriteFooterText;
  using THTMLDocGenerator::WriteHeading;
  using THTMLDocGenerator::WriteHierarchy;
  using THTMLDocGenerator::WriteHorizontalRule;
  using THTMLDocGenerator::WriteIndent;
  using THTMLDocGenerator::WriteIndexFile;
  using THTMLDocGenerator::WriteItemDescription;
  using THTMLDocGenerator::WriteLinkEnd;
  using THTMLDocGenerator::WriteLinkStart;
  using THTMLDocGenerator::WriteNavigation;
  using THTMLDocGenerator::WriteOverviewFiles;
  using THTMLDocGenerator::WriteParagraphEnd;
  using THTMLDocGenerator::WriteParagraphStart;
  using THTMLDocGenerator::WriteRowEnd;
  using THTMLDocGenerator::WriteRowStart;
  using THTMLDocGenerator::WriteStartOfDocument;
  using THTMLDocGenerator::WriteTableEnd;
  using THTMLDocGenerator::WriteTableHeader;
  using THTMLDocGenerator::WriteTextList;
  using THTMLDocGenerator::WriteUnit;
  using THTMLDocGenerator::WriteUnits;
  using THTMLDocGenerator::WriteVisibilityImage;
};

}  // namespace test_support
