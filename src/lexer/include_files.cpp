#include "lexer/include_files.h"

const TIncludeFiles::TFound& TIncludeFiles::Find(const std::string& name, const std::string& including_file,
                                                const std::vector<std::string>& include_paths) {
  const std::size_t slash = including_file.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : including_file.substr(0, slash + 1);
  std::string key = name;
  key += '\n';
  key += folder;
  if (const auto known = found_.find(key); known != found_.end()) return known->second;

  std::string path;
  if (!name.empty() && name[0] == '/') {
    path = Existing(std::string(), name);
  } else {
    path = Existing(folder, name);
    for (std::size_t i = 0; path.empty() && i < include_paths.size(); ++i) {
      const std::string& directory = include_paths[i];
      path = directory.empty() || directory.back() == '/' ? Existing(directory, name) : Existing(directory + "/", name);
    }
    if (path.empty()) path = Existing(std::string(), name);
  }
  if (path.empty()) path = name;
  std::string identity = Identity(path);
  return found_.emplace(std::move(key), TFound{std::move(path), std::move(identity)}).first->second;
}

// `directory` is empty (the working directory) or ends in "/".
std::string TIncludeFiles::Existing(const std::string& directory, const std::string& name) {
  std::string found;
  // A name with a folder in it takes the walk over its components; a plain
  // name is settled by the folder's listing, without a look at the disk when
  // the folder does not hold it (most folders searched do not).
  if (name.find('/') == std::string::npos) {
    found = listings_.Find(directory, name);
  } else {
    found = platform::FindFileIgnoringCase(directory + name);
  }
  if (!found.empty() && platform::FileExists(found)) return found;
  return {};
}

const std::string& TIncludeFiles::Identity(const std::string& path) {
  const auto known = identities_.find(path);
  if (known != identities_.end()) return known->second;
  return identities_.emplace(path, platform::CanonicalPath(path)).first->second;
}

void TIncludeFiles::Forget() {
  std::unordered_map<std::string, TFound>().swap(found_);
  std::unordered_map<std::string, std::string>().swap(identities_);
  listings_.Clear();
}
