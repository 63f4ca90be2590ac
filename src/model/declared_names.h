#pragma once
// The names of a type parameter list, for the comment that describes them.
#include <string>
#include <string_view>
#include <vector>

/// The names of a type parameter list as written ("<K, V: class; W>" gives
/// K, V, W); empty for an empty text.
std::vector<std::string> TypeParameterNames(std::string_view type_params);

