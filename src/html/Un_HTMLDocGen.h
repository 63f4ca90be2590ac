#pragma once
// The HTML generator: HTML 4.0 pages in one directory, and for the HtmlHelp
// format the project files of a compiled help file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generator/Un_DocGen.h"
#include "model/resolver.h"
#include "html/class_tree.h"
#include "html/html_page_writer.h"
#include "html/html_text.h"
#include "html/overview_pages.h"

class THTMLDocGenerator : public TDocGenerator, private THtmlPageWriter {
 public:
  THTMLDocGenerator(TGeneratorSettings settings, Diagnostics& messages)
      : TDocGenerator(std::move(settings), messages) {}

  std::string CreateLink(std::string_view name, std::string_view target) override;
  std::string ConvertChar(char c) override;
  std::string CreateLinkTarget(TItem* item) override;
  std::string GetFileExtension() override { return ".html"; }
  std::string FormatCode(std::string_view text);
  /// The first sentence of the item's description, as markup.
  std::string GetAbstract(TItem* item);
  /// A type name as `written` (type arguments and all), each part of its
  /// dotted name linked to what `targets` says it names.
  std::string TypeLinks(std::string_view written, const std::vector<TItem*>& targets, const TItem* context);
  /// Where the first sentence ends in the words of items[index]: just past
  /// a full stop followed by white space (or by nothing on the page) that
  /// ends no abbreviation; npos when it does not end there.
  static std::size_t SentenceEnd(const std::vector<TTextItem>& items, std::size_t index, bool own_blanks);

  /// The process's CPU time when the unit and class pages were written and
  /// the overviews began (see platform::CpuSeconds); 0 before.
  double PagesWrittenCpu() const { return pages_written_cpu_; }

  /// The style sheet, the icons and (with the search field) its files.
  void WriteBinaryFiles();
  /// Every page of the set: units with their classes, then the overviews
  /// (and the HtmlHelp project).
  void WriteDocumentation();

 protected:
  void AppendConverted(std::string& out, std::string_view s) override;
  std::vector<std::string> ReservedPageNames() const override;

  // The pages and the writers they are made of are the generator's own:
  // protected rather than private only so that a test can call one writer
  // by itself.

  // ---- Pages ----
  void WriteUnits(int heading_level);
  void WriteUnit(int heading_level, TFile* unit);
  /// The pages of the unit's class-like types, nested ones included.
  void WriteCIOs(int heading_level, const TFile& unit);
  void WriteCIO(int heading_level, TCIO* cio);
  void WriteOverviewFiles();
  void WriteIndexFile();
  /// The HtmlHelp project files and the legend page.
  void WriteHtmlHelpFiles();
  void WriteSearchFiles();

  // ---- Page frame ----
  void WriteStartOfDocument(std::string_view page_title) override;
  void WriteNavigation(bool top);
  void WriteNavigationBar(bool top);
  void WriteHeading(int level, std::string_view text) override;
  void WriteSectionComment(std::string_view anchor_name);
  /// The foot every page ends with: footer text, bar or break, credit line,
  /// end of document.
  void WritePageFoot() override;
  void WriteFooterText();
  void WriteFooter();
  void WriteEndOfDocument();

  // ---- Sections of unit and class pages ----
  void WriteItemsSummary(std::string_view heading, std::string_view anchor_name, TItemList* items,
                         bool show_visibility);
  void WriteItemsDetailed(int heading_level, std::string_view heading, std::string_view anchor_name,
                          TItemList* items, bool show_visibility);
  void WriteFuncsProcsSummary(bool is_methods, TItemList* items);
  void WriteCIOSummary(const TCIOList* cios);
  /// What a summary section without entries writes.
  void WriteEmptySummary();
  void WriteSummaryEnd();
  void WriteItemDescription(TItem* item, bool indented);
  /// The remarks, example and see-also rows of XML documentation.
  void WriteXmlSections(const TComment& d, TItem* item);
  void WriteTextList(const TTextList* list, bool in_definition, TItem* context);
  /// Appends the markup of words, a reference or a link of `context`'s
  /// comment; of words, the first `length` characters.
  void AppendTextItem(std::string& out, const TTextItem& item, std::size_t length, TItem* context);
  /// Writes a break, tab, preformatted block, or a part of a Markdown block.
  void WriteBlockItem(const TTextItem& item);
  void WriteHierarchy(TCIO* cio);
  void WriteDescendants(const TCIO* cio);
  /// "Helps: TFoo" on a helper's page; nothing for other types.
  void WriteHelpedType(const TCIO* cio);
  /// A record's variant part: its declaration with its names linked, and
  /// its comment.
  void WriteVariantPart(TItem& variant);
  void WriteCIODeclaration(TCIO* cio);
  /// The item's declaration with its names linked, after `lead`: the
  /// verbatim text when ShowsVerbatim.
  void WriteDeclaration(TItem& item, std::string_view own_link, std::string_view lead = {});
  /// `text` escaped, its own name and the references of `tokens` (its words;
  /// none: plain text) bold and linked.
  static void AppendLinkedWords(std::string& out, std::string_view text, const TDeclTokens* tokens,
                                std::string_view own_link);
  /// Whether the run shows the item's declaration as the source writes it.
  bool ShowsVerbatim(const TItem& item) const;

  // ---- Markup ----
  void WriteAnchorStart(std::string_view name);
  void WriteAnchorEnd() { WriteString("</A>"); }
  void WriteLinkStart(std::string_view target);
  void WriteLinkEnd() { WriteString("</A>"); }
  void WriteBold(std::string_view s);
  void WriteCodeStart() { WriteString("<CODE>"); }
  void WriteCodeEnd() { WriteString("</CODE>"); }
  void WriteParagraphStart() { WriteString("<P>"); }
  void WriteParagraphEnd() { WriteLine("</P>"); }
  void WriteHorizontalRule() { WriteLine("<HR>"); }
  void WriteIndent();
  void WriteTableHeader(std::string_view caption, int col_span);
  void WriteRowStart() { WriteLine("<TR class=\"TableRow\">"); }
  void WriteCellStart() { WriteString("<TD>"); }
  void WriteCellEnd() { WriteLine("</TD>"); }
  void WriteRowEnd() { WriteLine("</TR>"); }
  void WriteTableEnd() { WriteLine("</TABLE>"); }
  void WriteVisibilityImage(const TItem* item);
  void WriteAbstractCell(TItem* item);
  /// A row of a summary or overview table: what `write_cell` writes, and
  /// the item's abstract below.
  template <typename TWriteCell>
  void WriteSummaryRow(TItem* item, TWriteCell write_cell);
  /// A link to `target` around `text` in bold.
  void WriteLinkedBold(std::string_view target, std::string_view text);
  /// The item's name in bold, linked to the item.
  void WriteLinkedName(const TItem* item);
  /// The item's name linked to the item (a nested type's qualified).
  void WriteItemLink(const TItem* item);
  /// An anchor of its own line.
  void WriteAnchorLine(std::string_view name);



 private:
  // Markup of one text item, reused from item to item.
  std::string scratch_;
  /// Which members a summary table lists.
  enum class TMemberKind : uint8_t { Fields, Methods, Properties, Constants, Types };

  // What the HtmlHelp writer may do with the output.
  bool OpenOutput(const std::string& file_name) override { return CreateStream(file_name); }
  bool CloseOutput() override { return CloseStream(); }
  void Put(std::string_view text) override { WriteString(text); }
  void PutLine(std::string_view line) override { WriteLine(line); }

  /// Opens the file of an overview page and prints its progress line; false
  /// (reported) when it cannot be created.
  bool OpenOverviewPage(const TOverviewPage& page);
  void CloseOverviewPage(const TOverviewPage& page);
  void ReportOverviewPage(const TOverviewPage& page);
  void PrintOverviewError(const TOverviewPage& page);
  /// An overview page that lists `items`.
  bool WriteListPage(const TOverviewPage& page, const std::vector<TItem*>& items);
  bool WriteListPage(const TOverviewPage& page, TSortedRuns& items);
  /// for_each_item(visit) calls visit(TItem*) for each entry in order.
  template <typename ForEachItem>
  bool WriteListPageOf(const TOverviewPage& page, bool empty, const ForEachItem& for_each_item);
  void WriteHierarchyPage(const TOverviewPage& page);
  void WriteClassTree(const std::vector<const TClassTree::TNode*>& roots);
  /// Nested lists of `roots` and their descendants, kMaxDrawnAncestors
  /// levels deep at most: a node there whose children would nest further
  /// is added to `continued` instead. A continued branch begins with an
  /// item "...".
  void WriteClassTreeLevels(const std::vector<const TClassTree::TNode*>& roots,
                            std::vector<const TClassTree::TNode*>& continued, bool continues = false);
  /// The name a declaration declares: in bold, linked when `own_link` is
  /// given.
  void WriteOwnName(std::string_view name, std::string_view own_link);
  /// The item a name in a declaration links to, or none.
  /// What a reference of the comment of `context` names; prints the
  /// warning of an invalid reference where the run prints it.
  TItem* ReferenceTarget(const TTextItem& reference, const TItem* context);
  /// Prints the warning of a name in the declaration of `context` that can
  /// name nothing; true then.
  bool WarnIfInvalid(std::string_view reference, const TItem* context);

  const TClassTree& ClassTree();
  /// The rows "Inherited from ..." of `kind` for the class whose page is
  /// being written, or nothing when there is none or the option is off.
  void WriteInheritedRows(TMemberKind kind);
  bool HasInheritedMembers(TMemberKind kind);
  /// The documented ancestors of `cio`, nearest first, cut as the ancestor
  /// drawing is.
  std::vector<TCIO*> DocumentedAncestors(TCIO* cio);

  std::unique_ptr<TClassTree> class_tree_;
  // The navigation bars of the top and foot of a page, once written.
  std::string navigation_top_;
  std::string navigation_bottom_;
  // The head's meta lines, the same on every page.
  std::string head_meta_;
  // The visibility mark of each visibility, once written.
  std::array<std::string, 5> visibility_images_;
  double pages_written_cpu_ = 0;
  // The class whose summaries are being written (with --inherited), none
  // while any other page is.
  TCIO* summary_class_ = nullptr;
};
