/*
 * Provides the site's own UTF-8 phrases per language, and converts the classic phrases to UTF-8
 * when their language declares Windows-1250. The site tables are picked directly by language.
 * Utf8PhrasesOf takes the classic phrases from PhrasesOf and rewrites each one byte by byte
 * through a 128-entry table for the upper half of the byte range.
 */
#include "languages/site_phrases.h"

#include "platform/text.h"

namespace {

// Entry i is the text of TSitePhrase i, so a new phrase goes at the same place in the enum and in
// both tables.
constexpr TSitePhrases kEnglish = {
    "Skip to content",
    "Search (press /)",
    "No results",
    "first %1 of %2",
    "Theme",
    "light",
    "dark",
    "system",
    "Menu",
    "On this page",
    "source",
    "implementation",
    "Copy link",
    "Link copied",
    "Overrides",
    "Overridden in",
    "Implements",
    "Ancestry",
    "deprecated",
    "platform",
    "experimental",
    "library",
    "unimplemented",
    "Keyboard shortcuts",
    "search",
    "move through the results",
    "open the result",
    "close",
    "this help",
    "Source of",
    "Coverage",
    "Fields",
    "Methods",
    "Properties",
    "Hierarchy diagram",
    "Breadcrumbs",
    "Close",
    "lines",
    "abstract",
    "virtual",
    "override",
};

constexpr TSitePhrases kCzech = {
    "P\u0159esko\u010dit na obsah",
    "Hledat (kl\u00e1vesa /)",
    "Nic nenalezeno",
    "prvn\u00edch %1 z %2",
    "Vzhled",
    "sv\u011btl\u00fd",
    "tmav\u00fd",
    "podle syst\u00e9mu",
    "Nab\u00eddka",
    "Na t\u00e9to str\u00e1nce",
    "zdroj",
    "implementace",
    "Kop\u00edrovat odkaz",
    "Odkaz zkop\u00edrov\u00e1n",
    "P\u0159episuje",
    "P\u0159eps\u00e1no v",
    "Implementuje",
    "P\u0159edkov\u00e9",
    "zastaral\u00e9",
    "z\u00e1visl\u00e9 na platform\u011b",
    "experiment\u00e1ln\u00ed",
    "knihovna",
    "neimplementov\u00e1no",
    "Kl\u00e1vesov\u00e9 zkratky",
    "hledat",
    "pohyb ve v\u00fdsledc\u00edch",
    "otev\u0159\u00edt v\u00fdsledek",
    "zav\u0159\u00edt",
    "tato n\u00e1pov\u011bda",
    "Zdrojov\u00fd text",
    "Pokryt\u00ed",
    "Polo\u017eky",
    "Metody",
    "Vlastnosti",
    "Diagram hierarchie",
    "Drobe\u010dkov\u00e1 navigace",
    "Zav\u0159\u00edt",
    "\u0159\u00e1dky",
    "abstraktn\u00ed",
    "virtu\u00e1ln\u00ed",
    "p\u0159eps\u00e1no",
};

// Windows-1250 from 0x80 on, as code points; 0 where the set has no
// character.
constexpr uint16_t kWindows1250[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164,
    0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A,
    0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139,
    0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1,
    0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD,
    0x0163, 0x02D9};

// Each byte below 0x80 is copied unchanged. A higher byte is looked up at index byte - 0x80 (byte
// 0x9A reads entry 0x1A, that is 26), and that code point is appended as UTF-8. A byte whose entry
// is 0 becomes U+FFFD, the replacement character.
std::string FromWindows1250(std::string_view text) {
  std::string out;
  // Entries are at most 0xFFFD, so a non-ASCII byte grows to two or three UTF-8 bytes; a quarter
  // more is reserved up front, so 40 input bytes reserve 50.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      const uint16_t code = kWindows1250[byte - 0x80];
      platform::AppendUtf8(out, code != 0 ? code : 0xFFFD);
    }
  }
  return out;
}

}  // namespace

// Any language other than Czech gets the English table. The returned reference stays valid for the
// whole run, since both tables are namespace-scope constants.
const TSitePhrases& SitePhrasesOf(TLanguage language) { return language == lnCzech ? kCzech : kEnglish; }

TPhrases Utf8PhrasesOf(TLanguage language) {
  TPhrases phrases = PhrasesOf(language);
  // Only a Windows-1250 language is converted; one already in UTF-8, as English is, comes back as
  // PhrasesOf gave it.
  if (Languages[language].Charset == "Windows-1250") {
    for (std::string& phrase : phrases) phrase = FromWindows1250(phrase);
  }
  return phrases;
}

// As with SitePhrasesOf, every language but Czech is tagged "en".
std::string_view LanguageTag(TLanguage language) { return language == lnCzech ? "cs" : "en"; }
