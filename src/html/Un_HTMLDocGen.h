#pragma once
// The HTML generator: HTML 4.0 pages in one directory, and for the HtmlHelp
// format the project files of a compiled help file.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "generator/Un_DocGen.h"
#include "html/class_tree.h"

/// Base names of the seven overview pages, in navigation-bar order.
inline constexpr std::array<std::string_view, 7> OverviewFileNames = {
    "AllUnits", "AllClass", "AllTypes", "AllVaria", "AllConst", "AllFuncs", "AllIdent"};
/// Base name of the class hierarchy page.
inline constexpr std::string_view kHierarchyFileName = "Hierarchy";

class THTMLDocGenerator : public TDocGenerator {
 public:
  explicit THTMLDocGenerator(bool quiet) : TDocGenerator(quiet) {}

  std::string ContentsFile;
  bool HtmlHelp = false;
  /// A search field in the top navigation bar of every page, with its
  /// script and index beside the pages (HTML output only).
  bool SearchField = false;
  /// A class hierarchy page (Hierarchy.html) with its cell in the navigation
  /// bar, and the direct descendants on each class page.
  bool HierarchyPage = false;
  /// The members each class inherits from its documented ancestors, after
  /// its own in the summary tables.
  bool InheritedMembers = false;
  /// Declarations as the source writes them (VerbatimDeclaration), and the
  /// properties of object types.
  bool VerbatimDeclarations = false;

  std::string CreateLink(std::string_view name, std::string_view target) override;
  std::string ConvertChar(char c) override;
  std::string CreateLinkTarget(TItem* item) override;
  std::string GetAbstract(TItem* item) override;
  std::string GetFileExtension() override { return ".html"; }
  void WriteBinaryFiles() override;
  void WriteCIO(int heading_level, TCIO* cio) override;
  void WriteDocumentation() override;
  void WriteUnit(int heading_level, TFile* unit) override;
  void WriteItemDescription(int heading_level, TItem* item, bool indented) override;
  void WriteItemsDetailed(int heading_level, std::string_view heading, std::string_view anchor_name,
                          TItemList* items, bool show_visibility) override;
  void WriteItemsSummary(int heading_level, std::string_view heading, std::string_view anchor_name,
                         TItemList* items, bool show_visibility) override;
  void WriteFuncsProcsSummary(int heading_level, bool is_methods, TItemList* items) override;

  virtual std::string FormatCode(std::string_view text);
  virtual void WriteStartOfDocument(std::string_view page_title);
  virtual void WriteNavigation(bool top);
  virtual void WriteHeading(int level, std::string_view text);
  virtual void WriteCIOSummary(int heading_level, const TCIOList* cios);

  // Markup writers.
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
  void WriteEndOfDocument();
  void WriteFooterText();
  void WriteFooter();
  void WriteVisibilityImage(const TItem* item);
  void WriteAbstractCell(TItem* item);

  // Pages and rendering.
  void WriteHierarchy(TCIO* cio);
  /// The name as the pages show it: with a generic type's parameters.
  static std::string DisplayName(const TItem* item);
  /// A type name as written ("TList<Integer>"), arguments escaped.
  static std::string DisplayTypeName(std::string_view name);
  /// ResolveLink for a type name that may carry type arguments.
  std::string ResolveTypeLink(std::string_view name, TItem* context);
  void WriteCIODeclaration(int heading_level, TCIO* cio);
  void WriteOverviewFiles();
  void WriteIndexFile();
  void WriteUnitOverviewFile();
  void WriteTextList(const TTextList* list, bool in_definition, TItem* context);
  void WriteDeclaration(TItem* item, std::string_view declaration, std::string_view own_link);
  /// The text shown for the item's declaration: the verbatim one when the
  /// run shows those and the item has one.
  std::string_view DeclarationText(const TItem& item) const;

  // HtmlHelp.
  void WriteSearchFiles();
  /// The documented type that `type` names as an ancestor under `name`
  /// (type arguments aside), or none; never a warning.
  TCIO* FindAncestorType(TCIO& type, std::string_view name);
  void WriteHierarchyFile();
  void WriteDescendants(const TCIO* cio);
  void WriteHtmlHelpFiles();
  void CompileHtmlHelp();

 protected:
  void AppendConverted(std::string& out, std::string_view s) override;
  std::vector<std::string> ReservedPageNames() const override;
  /// The foot every page ends with: footer text, bar or break, credit line,
  /// end of document.
  void WritePageFoot();
  /// The head line that names the generator, the maker and the time.
  std::string GeneratorComment() const;

 private:
  /// Which members a summary table lists.
  enum class TMemberKind : uint8_t { Fields, Methods, Properties };
  const TClassTree& ClassTree();
  /// The rows "Inherited from ..." of `kind` for the class whose page is
  /// being written, or nothing when there is none or the option is off.
  void WriteInheritedRows(TMemberKind kind);
  bool HasInheritedMembers(TMemberKind kind);
  /// The documented ancestors of `cio`, nearest first, cut as the ancestor
  /// drawing is.
  std::vector<TCIO*> DocumentedAncestors(TCIO* cio);

  std::unique_ptr<TClassTree> class_tree_;
  // The class whose summaries are being written (with --inherited), none
  // while any other page is.
  TCIO* summary_class_ = nullptr;
};

/// Escapes "&", "<", ">" and the double quote for HTML text and attributes.
std::string EscapeHtml(std::string_view text);
