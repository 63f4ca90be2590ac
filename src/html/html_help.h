#pragma once
// The HtmlHelp project: contents (.hhc), index (.hhk) and project (.hhp)
// files in the sitemap and project formats of the help compiler, the legend
// page, and the start of the compiler.
#include <string>
#include <string_view>

#include "generator/Un_DocGen.h"
#include "html/html_page_writer.h"

class THtmlHelpWriter {
 public:
  THtmlHelpWriter(THtmlPageWriter& pages, const TGeneratorSettings& settings, const TFileList* units,
                  Diagnostics& messages)
      : pages_(pages), settings_(settings), units_(units), messages_(messages) {}

  /// Writes the contents, index and project files and the legend page; a
  /// file that cannot be written ends the project there.
  void Run();

 private:
  void WriteHead();
  /// An entry of the contents or index; the first entry with a `local`
  /// page that `may_be_default` becomes the default topic.
  void WriteSitemapEntry(std::string_view name, std::string_view local, bool may_be_default = true);
  void WriteItemEntries(const TItemList* list);
  void WriteSectionEntry(std::string_view caption, const std::string& local, const TItemList* list);
  void WriteCIOEntry(const TCIO* cio);
  void WriteUnitsSection(std::string_view caption);
  void WriteClassesSection(std::string_view caption);
  void WriteOverviewSection(std::string_view caption);
  void WriteLegendEntry(std::string_view caption);
  void WriteContentsEntry(std::string_view caption, std::string_view target);
  void WriteIndexSubEntry(const TItem* item, const TItem* previous, const TItem* next);
  bool WriteContentsFile();
  bool WriteIndexFile();
  bool WriteProjectFile();
  void WriteLegendPage();
  void Progress(const std::string& line) const { messages_.Progress(line); }
  const std::string& Phrase(TPhrase phrase) const { return settings_.Phrases[phrase]; }
  /// `caption`, or the phrase `default_caption` when it is empty.
  std::string_view Caption(std::string_view caption, TPhrase default_caption) const {
    return caption.empty() ? std::string_view(Phrase(default_caption)) : caption;
  }
  /// The file name of an overview page or the legend page.
  std::string PageFile(std::string_view base_name);

  THtmlPageWriter& pages_;
  const TGeneratorSettings& settings_;
  const TFileList* units_;
  Diagnostics& messages_;
  std::string default_topic_;
  bool special_used_ = false;
};

/// Starts the help compiler that the per-user settings name on the project
/// in `settings.OutputDir`, without waiting for it; reports a compiler that
/// is set up but cannot be started. Nothing when no compiler is set up.
void CompileHtmlHelp(const TGeneratorSettings& settings, Diagnostics& messages);
