/*
 * Reads names out of declaration text with small scanners that track bracket depth and single
 * quotes and keep only what stands at depth 1 of a list. ParameterNames and TypeParameterNames
 * split groups at ';' and skip what follows a group's ':'. RoutineTypeParams only cuts the type
 * parameter list out as written.
 */
#include "model/declared_names.h"

#include <algorithm>

#include "platform/text.h"

std::vector<std::string> ParameterNames(std::string_view declaration) {
  std::vector<std::string> names;
  // The list starts at the first "(" before any ":" or ";" outside quotes.
  std::size_t open = std::string_view::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < declaration.size(); ++i) {
    const char c = declaration[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    // Reaching ':', ';' or '=' first means there is no parameter list, as in function F: Integer.
    if (c == ':' || c == ';' || c == '=') return names;
    if (c == '(') {
      open = i;
      break;
    }
  }
  if (open == std::string_view::npos) return names;
  // Groups end at ";" at depth 1; names stand before the group's ":".
  int depth = 0;
  bool in_names = true;
  std::string group;
  auto flush_group = [&names, &group]() {
    std::size_t start = 0;
    // Splits at commas; the last name runs to the group's end, and an empty group yields one empty
    // name, which is dropped.
    while (start <= group.size()) {
      const std::size_t comma = std::min(group.find(',', start), group.size());
      std::string_view name = platform::Trim(std::string_view(group).substr(start, comma - start));
      // A modifier stands before the first name of its group.
      for (std::string_view modifier : {"const", "var", "out", "constref"}) {
        // A blank must follow the word, so constA stays whole; for constref A the const test fails
        // on the r and the constref test strips it.
        if (name.size() > modifier.size() && platform::SameName(name.substr(0, modifier.size()), modifier) &&
            static_cast<unsigned char>(name[modifier.size()]) <= ' ')
          name = platform::Trim(name.substr(modifier.size()));
      }
      if (!name.empty() && name.find_first_of(" []") == std::string_view::npos) names.emplace_back(name);
      start = comma + 1;
    }
    group.clear();
  };
  quoted = false;
  for (std::size_t i = open; i < declaration.size(); ++i) {
    const char c = declaration[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[' || c == '<') {
      if (depth++ == 0) continue;
    } else if (c == ')' || c == ']' || c == '>') {
      if (--depth == 0) {
        if (in_names) flush_group();
        break;
      }
    } else if (depth == 1 && c == ';') {
      if (in_names) flush_group();
      in_names = true;
      continue;
    } else if (depth == 1 && c == ':' && in_names) {
      flush_group();
      in_names = false;
      continue;
    }
    if (in_names && depth == 1) group.push_back(c);
  }
  return names;
}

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
      // A ',' inside a constraint is skipped; only ';' starts a new name.
      if (c == ';') in_name = true;
      continue;
    } else if (depth == 1 && c == ':') {
      if (in_name) flush();
      in_name = false;
      continue;
    }
    if (in_name && depth == 1) name += c;
  }
  // Example: <K, V: class; W> flushes K at the comma and V at the colon, skips class, and flushes
  // W here after the '>'.
  if (in_name) flush();
  return names;
}

std::string_view RoutineTypeParams(std::string_view declaration) {
  // The list stands after the name, before any "(", ":" or ";".
  const std::size_t open = declaration.find_first_of("<(:;=");
  if (open == std::string_view::npos || declaration[open] != '<') return {};
  int depth = 0;
  for (std::size_t i = open; i < declaration.size(); ++i) {
    if (declaration[i] == '<') ++depth;
    // Example: function Max<T>(A, B: T): T; finds '<' at 12 and its '>' at 14, returning <T>; an
    // unclosed list returns empty.
    if (declaration[i] == '>' && --depth == 0) return declaration.substr(open, i + 1 - open);
  }
  return {};
}
