#pragma once
// What a writer of extra files (the HtmlHelp project) may do with the
// generator's output, and nothing more: open and close a file, write text,
// and frame a page the way every page is framed.
#include <string>
#include <string_view>

class THtmlPageWriter {
 public:
  virtual ~THtmlPageWriter() = default;

  /// Closes any open file, then creates `file_name` (progress line and
  /// output bound included). False when it cannot be created.
  virtual bool OpenOutput(const std::string& file_name) = 0;
  /// False when writing failed.
  virtual bool CloseOutput() = 0;
  virtual void Put(std::string_view text) = 0;
  /// `line` and a line end.
  virtual void PutLine(std::string_view line) = 0;

  /// The extension of page files, ".html".
  virtual std::string GetFileExtension() = 0;
  /// The head of a page and the start of its body.
  virtual void WriteStartOfDocument(std::string_view page_title) = 0;
  virtual void WriteHeading(int level, std::string_view text) = 0;
  /// The foot every page ends with, up to the end of the document.
  virtual void WritePageFoot() = 0;

 protected:
  THtmlPageWriter() = default;
  THtmlPageWriter(const THtmlPageWriter&) = default;
  THtmlPageWriter& operator=(const THtmlPageWriter&) = default;
};
