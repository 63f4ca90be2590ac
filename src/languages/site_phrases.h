#pragma once
// The fixed texts of the documentation site (--site), in UTF-8: the site's
// own phrases, and the classic phrases converted from their language's
// character set.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "languages/Un_Languages.h"

enum TSitePhrase : uint8_t {
  spSkipToContent,
  spSearchPlaceholder,
  spNoResults,
  /// "%1" stands for the hits shown, "%2" for all.
  spFirstOf,
  spTheme,
  spThemeLight,
  spThemeDark,
  spThemeSystem,
  spMenu,
  spOnThisPage,
  spSource,
  spBody,
  spCopyLink,
  spCopied,
  spOverrides,
  spOverriddenIn,
  spImplements,
  spAncestry,
  spDeprecated,
  spPlatform,
  spExperimental,
  spLibrary,
  spUnimplemented,
  spKeyboard,
  spKeySearch,
  spKeyMove,
  spKeyOpen,
  spKeyClose,
  spKeyHelp,
  spSourceOf,
  spCoverage,
  spFields,
  spMethods,
  spProperties,
  spHierarchyDiagram,
  spBreadcrumbs,
  spCloseDialog,
  spLines,
  spAbstract,
  spVirtual,
  spOverride,
};
inline constexpr std::size_t kSitePhraseCount = 41;
static_assert(spOverride + 1 == kSitePhraseCount);

using TSitePhrases = std::array<std::string_view, kSitePhraseCount>;

/// The site's own phrases in `language`.
const TSitePhrases& SitePhrasesOf(TLanguage language);
/// The classic phrases of `language` in UTF-8.
TPhrases Utf8PhrasesOf(TLanguage language);
/// The language's code for the lang attribute of a page ("en", "cs").
std::string_view LanguageTag(TLanguage language);
