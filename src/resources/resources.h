#pragma once
// The files every documentation set carries: the style sheet and the four
// visibility icons; and the script of the search field.
#include <cstdint>
#include <string>
#include <string_view>

namespace resources {

/// The bytes of the built-in resource `name` ("CSS", "PRIVATE", "PROTECTED",
/// "PUBLIC", "PUBLISHED", "SEARCH" the script of the search field,
/// "SITE_CSS" and "SITE_JS" the style sheet and script of --site), or none.
const std::string* Find(std::string_view name);

/// A 9 by 13 GIF89a icon: an 8 by 8 square of `rgb` with a grey shadow on a
/// transparent background.
std::string MakeVisibilityIcon(uint32_t rgb);

}  // namespace resources
