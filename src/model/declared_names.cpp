#include "model/declared_names.h"

#include <algorithm>

#include "platform/text.h"

std::vector<std::string> TypeParameterNames(std::string_view type_params) {
  std::vector<std::string> names;
  int depth = 0;
  bool in_name = true;
  std::string name;
  auto flush = [&names, &name]() {
    const std::string_view trimmed = platform::Trim(name);
    if (!trimmed.empty()) names.emplace_back(trimmed);
    name.clear();
  };
  for (char c : type_params) {
    if (c == '<') {
      if (depth++ == 0) continue;
    } else if (c == '>') {
      if (--depth == 0) break;
    } else if (depth == 1 && (c == ',' || c == ';')) {
      // A constraint runs to the ";" that ends its group.
      if (in_name) flush();
      if (c == ';') in_name = true;
      continue;
    } else if (depth == 1 && c == ':') {
      if (in_name) flush();
      in_name = false;
      continue;
    }
    if (in_name && depth == 1) name += c;
  }
  if (in_name) flush();
  return names;
}
