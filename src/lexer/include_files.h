#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/platform.h"

/// Where the include files of one run are, found once for all its units: the
/// same name written in a file of the same folder finds the same file for
/// every unit of the run, and a file's canonical path does not change while
/// the sources are read. The folder listings are read once too, so keep one
/// instance only while the folders searched stay as they are (one loading
/// phase), then Forget.
class TIncludeFiles {
 public:
  struct TFound {
    /// The path found; the bare name when none exists, so that opening it
    /// reports that name.
    std::string Path;
    /// Its canonical path, to tell the same file under two names.
    std::string Identity;
  };
  /// The file that `{$I name}` in `including_file` means: beside the
  /// including file, in each include folder, in the working directory; each
  /// ignoring ASCII case where the name as written does not exist (the name
  /// was upper-cased). A pipe or device of the name is found, so that reading
  /// it tells what it is; a folder of the name is passed over.
  const TFound& Find(const std::string& name, const std::string& including_file,
                     const std::vector<std::string>& include_paths);
  /// platform::CanonicalPath(path), asked of the system once per path.
  const std::string& Identity(const std::string& path);
  /// Frees the listings and what was found.
  void Forget();

 private:
  std::string Existing(const std::string& directory, const std::string& name);
  std::unordered_map<std::string, TFound> found_;
  std::unordered_map<std::string, std::string> identities_;
  platform::DirectoryIndex listings_;
};
