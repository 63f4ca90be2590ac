#pragma once
// The documentation site (--site): HTML5 pages in UTF-8 that read the
// finished model, with one style sheet, one script, a sidebar drawn from
// one data file, the search index, and the sources as pages of their own.
// A second face of the model beside the classic pages (html/).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "generator/Un_DocGen.h"
#include "languages/site_phrases.h"
#include "lexer/source_scan.h"
#include "model/overrides.h"
#include "site/source_listing.h"

class TClassTree;

/// What the site asks of a run beyond the generator's settings.
struct TSiteSettings {
  /// The introduction of the landing page, Markdown; empty for none.
  std::string Intro;
  /// The coverage of each unit on the landing page (--coverage).
  bool Coverage = false;
};

class TSiteGenerator : public TDocGenerator {
 public:
  TSiteGenerator(TGeneratorSettings settings, TSiteSettings site, Diagnostics& messages);
  ~TSiteGenerator() override;

  std::string CreateLink(std::string_view name, std::string_view target) override;
  std::string GetFileExtension() override { return ".html"; }
  /// A page for a unit or a class-like type; for every other item an
  /// anchor of its kind and name on its owner's page ("method.Add", the
  /// second overload "method.Add.2"), the same in every run of the same
  /// sources.
  std::string CreateLinkTarget(TItem* item) override;

  /// Starts reading and colouring the sources for their pages, before
  /// AssignLinks: the model's items are read, and nothing of them is
  /// needed while the model is finished.
  void ListSourcesAhead();
  /// Every file of the site: style sheet, script, sidebar data, search
  /// index, source pages, unit and class pages, landing page.
  void WriteSite();

  /// The folder of the source pages, below the output folder.
  static constexpr std::string_view kSourceFolder = "src/";

  /// A summary is written as lists of kSummaryRun rows: the browser lays
  /// out and paints a list only when it comes near the screen, and skipping
  /// a list of rows costs far less than skipping each row, so a class of
  /// hundreds of members paints its top as soon as a short one. Every list
  /// but the last is a full run ("run"); the last may be short.
  static constexpr std::size_t kSummaryRun = 25;
  /// The entries in full likewise: each full run of kEntryRun in a block
  /// ("er"), the rest on their own.
  static constexpr std::size_t kEntryRun = 25;

 protected:
  std::vector<std::string> ReservedPageNames() const override { return {"index"}; }

 private:
  /// What kind of entry an anchored item is on its page.
  enum TEntryKind : uint8_t { ekConstant, ekVariable, ekType, ekRoutine, ekField, ekMethod, ekProperty, ekCount };
  static std::string_view KindPrefix(TEntryKind kind);
  TEntryKind KindOf(const TItem& item);

  // ---- Files (site_generator.cpp) ----
  void WriteAssets();
  void WriteNavigationData();
  /// Opens a page of the site; false, reported, when it cannot be made.
  bool OpenPage(const std::string& file, std::string_view shown_name);
  void ClosePage(std::string_view shown_name);

  // ---- Page frame (site_frame.cpp) ----
  /// The head, the top bar and the sidebar, up to the opening of main.
  /// `root` leads from the page to the output folder ("" or "../").
  void BeginPage(std::string_view title, std::string_view page_kind, std::string_view root);
  void EndPage();
  /// Breadcrumbs: the landing page, then each (name, target) given; the
  /// last one is the page itself.
  void WriteCrumbs(const std::vector<std::pair<std::string, std::string>>& trail);
  void WriteBadges(const TItem& item, bool visibility);
  /// Links to the item's declaration and (for a routine) its body.
  void WriteSourceLinks(const TItem& item);

  // ---- Pages (site_pages.cpp) ----
  void WriteLandingPage();
  void WriteUnitPage(TFile& unit);
  void WriteClassPage(TCIO& cio);
  void WriteClassHead(TCIO& cio);
  /// One kind of entries of a page: heading, summary list, inherited
  /// members, entries in full.
  void WriteEntrySection(std::string_view id, std::string_view heading, const TItemList* items, bool members,
                         const TCIO* inherited_from);
  void WriteSummaryList(const TItemList& items, bool members);
  void BeginSummary(std::size_t rows);
  /// Opens a row, and a new list at the start of each run.
  void NextSummaryRow();
  void EndSummary();
  /// One entry of a summary list: its kind word (when given), its name
  /// linked, its badges and its abstract (left out when it has none).
  void WriteSummaryItem(const TItem& item, bool member, std::string_view kind);
  void WriteEntry(TItem& item, bool member);
  void WriteMethodRelations(const TMethod& method);
  void WriteInherited(const TCIO& cio, std::string_view id);
  /// An inherited member's row of the lists of classes below it: its name,
  /// the name's hash, and the row as written (a link to its entry).
  struct TInheritedRow {
    std::size_t Hash;
    std::string_view Name;
    std::string Html;
  };
  /// The rows of `members`, made once a run.
  const std::vector<TInheritedRow>& InheritedRows(const TItemList& members);
  void WriteAncestry(const TCIO& cio);
  /// The ancestors as an SVG drawing: nearest kMaxDrawnAncestors, the
  /// class, its direct descendants.
  void WriteDiagram(const TCIO& cio, const std::vector<const TCIO*>& ancestors, std::string_view farthest);

  // ---- Text (site_text_writer.cpp) ----
  /// The declaration as written, coloured, its references linked.
  void AppendDeclaration(std::string& out, const TItem& item, std::string_view lead = {});
  /// The whole comment of `item`: description and sections.
  void WriteComment(const TItem& item);
  void AppendTextList(std::string& out, const TTextList* list, const TItem& context);
  void AppendInline(std::string& out, const TTextItem& text_item, std::size_t length, const TItem& context);
  /// The first sentence of the item's description, as inline markup.
  void AppendAbstract(std::string& out, const TItem& item);
  /// The abstract in its span, or nothing for an item without one.
  void AppendAbstractSpan(std::string& out, const TItem& item);
  /// A link to `item` around `markup`; OpenItemLink writes its start tag.
  void AppendItemLink(std::string& out, const TItem& item, std::string_view markup, std::string_view css = {});
  void OpenItemLink(std::string& out, const TItem& item, std::string_view css);
  /// A link to `item` around `text`, escaped.
  void AppendTextLink(std::string& out, const TItem& item, std::string_view text, std::string_view css = {});
  /// A link to `item` around its shown name as code.
  void AppendNameLink(std::string& out, const TItem& item);
  /// The name of `item` as pages show it, escaped.
  static std::string ShownName(const TItem& item);
  static void AppendShownName(std::string& out, const TItem& item);

  // ---- Sources (site_source.cpp) ----
  void AssignSourcePages();
  /// Fills units_by_file_: the unit whose own file each file index is.
  void IndexUnitsByFile();
  /// The files to list, in the order the units' pages take them; notes
  /// where each unit's end (source_files_end_).
  std::vector<TListingJob> SourceListingJobs();
  /// What became of the source pages of the files of unit number
  /// `unit_number` not yet seen to (messages), and the bodies of its
  /// routines: before its own pages, whose entries link to them.
  void WriteSourcePagesOf(std::size_t unit_number, TSourceListings& listings);
  /// A source page's frame: up to its listing, and after it.
  std::string SourcePageHead(uint16_t file);
  std::string SourcePageTail();

  const std::string& P(TPhrase phrase) const { return phrases_[phrase]; }
  std::string_view S(TSitePhrase phrase) const { return (*site_phrases_)[phrase]; }
  std::string& Out() { return Buffer(); }

  TSiteSettings site_;
  TPhrases phrases_;
  const TSitePhrases* site_phrases_;
  std::unique_ptr<TOverrides> overrides_;
  std::unique_ptr<TClassTree> class_tree_;
  // Link naming, in the model's numbering order: the entries of the page
  // being named (folded anchor -> how many so far), and the kinds still to
  // come among a unit's own items, as counts per kind.
  std::unordered_map<std::string, int, platform::NameHash, platform::NameEqual> page_anchors_;
  std::vector<std::pair<TEntryKind, int>> unit_kinds_;
  // The constants and types declared in the class whose members are being
  // named, with their kinds.
  const TCIO* declared_kinds_owner_ = nullptr;
  std::unordered_map<const TItem*, TEntryKind> declared_kinds_;
  const TItem* named_page_ = nullptr;  // the page whose members are being named, and its target
  std::string named_page_target_;
  // Sources: the page of each file index that has one, and the body line
  // of each routine found.
  std::unordered_map<uint16_t, std::string> source_pages_;
  std::unordered_map<uint16_t, std::string> source_hrefs_;  // escaped for an href, as asked for
  std::unordered_map<const TMethod*, uint32_t> body_lines_;
  // How many listings the units so far need, one count a unit; how many
  // are written.
  std::vector<std::size_t> source_files_end_;
  std::unordered_map<uint16_t, const TFile*> units_by_file_;
  // The sources' thread, from ListSourcesAhead to the end of WriteSite.
  std::unique_ptr<TSourceListings> listings_;
  std::size_t source_pages_written_ = 0;
  // The page being written: the way back to the output folder.
  std::string root_;
  std::unordered_map<const TItemList*, std::vector<TInheritedRow>> inherited_rows_;
  std::size_t summary_rows_ = 0;     // rows of the summary being written
  std::size_t summary_written_ = 0;  // and how many of them are open so far
};
