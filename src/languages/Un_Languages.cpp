/*
 * Holds the output phrases of each language as fixed tables and fills the shared Phrases array
 * from one of them on request. Each table lists its texts in TPhrase order, so the same index
 * means the same phrase in either table. The Languages records give each language a name, a
 * specifier and a character set, in the order of TLanguage.
 */
#include "languages/Un_Languages.h"

// The Czech texts are Windows-1250 bytes, the character set their pages declare.

std::array<std::string, kPhraseCount> Phrases;

namespace {

// Entries follow TPhrase: phClass is 2, so kEnglish[phClass] is the third entry, "Class".
constexpr std::array<std::string_view, kPhraseCount> kEnglish = {
    "automated",
    "Classes, Interfaces and Objects",
    "Class",
    "Constants",
    "Constants Detail",
    "Constants Summary",
    "DispInterface",
    "Fields Detail",
    "Fields Summary",
    "Functions and Procedures",
    "Functions and Procedures Detail",
    "Functions and Procedures Summary",
    "Help",
    "Identifiers",
    "Interface",
    "Legend",
    "Methods Detail",
    "Methods Summary",
    "None",
    "Object",
    "Overview",
    "private",
    "Properties Detail",
    "Properties Summary",
    "protected",
    "public",
    "published",
    "Types",
    "Types Detail",
    "Types Summary",
    "Unit",
    "Units",
    "Variables",
    "Variables Detail",
    "Variables Summary",
    "Author",
    "Authors",
    "Version",
    "Copyright",
    "Raises",
    "Parameters",
    "Returns",
    "Note",
    "All Classes, Interfaces and Objects",
    "All Constants",
    "All Functions and Procedures",
    "All Identifiers",
    "All Types",
    "All Units",
    "All Variables",
};

// Adjacent literals such as "T\xF8\xED" "dy" keep a hex escape from taking the letters after it. A
// hexadecimal escape runs on over every hex digit, so without the split the d would join the
// escape.
constexpr std::array<std::string_view, kPhraseCount> kCzech = {
    "automatizovan\xFD",
    "T\xF8\xED" "dy, rozhran\xED a objekty",
    "T\xF8\xED" "da",
    "Konstanty",
    "Konstanty - podrobn\xEC",
    "Konstanty - souhrn",
    "DispInterface",
    "Polo\x9Eky - podrobn\xEC",
    "Polo\x9Eky - souhrn",
    "Funkce a procedury",
    "Funkce a procedury - podrobn\xEC",
    "Funkce a procedury - souhrn",
    "N\xE1pov\xEC" "da",
    "Identifik\xE1tory",
    "Rozhran\xED",
    "Legenda",
    "Metody - podrobn\xEC",
    "Metody - souhrn",
    "\x8E\xE1" "dn\xE9",
    "Objekt",
    "P\xF8" "ehled",
    "soukrom\xFD",
    "Vlastnosti - podrobn\xEC",
    "Vlastnosti - souhrn",
    "chr\xE1n\xECn\xFD",
    "ve\xF8" "ejn\xFD",
    "publikovan\xFD",
    "Typy",
    "Typy - podrobn\xEC",
    "Typy - souhrn",
    "Jednotka",
    "Jednotky",
    "Prom\xECnn\xE9",
    "Prom\xECnn\xE9 - podrobn\xEC",
    "Prom\xECnn\xE9 - souhrn",
    "Autor",
    "Auto\xF8i",
    "Verze",
    "Copyright",
    "V\xFDjimky",
    "Parametry",
    "N\xE1vratov\xE1 hodnota",
    "Pozn\xE1mka",
    "V\x9A" "echny t\xF8\xED" "dy, interfejsy a objekty",
    "V\x9A" "echny konstanty",
    "V\x9A" "echny funkce a procedury",
    "V\x9A" "echny identifik\xE1tory",
    "V\x9A" "echny typy",
    "V\x9A" "echny jednotky",
    "V\x9A" "echny prom\xECnn\xE9",
};

// Replaces every entry of the shared Phrases with a copy of the table's text, so whichever load
// ran last decides the language of all later lookups.
void Load(const std::array<std::string_view, kPhraseCount>& texts) {
  for (int i = 0; i < kPhraseCount; ++i) Phrases[static_cast<std::size_t>(i)] = std::string(texts[static_cast<std::size_t>(i)]);
}

void LoadCzech() { Load(kCzech); }
void LoadEnglish() { Load(kEnglish); }

}  // namespace

// Indexed by TLanguage, so the Czech record must stay first and the English second; Utf8PhrasesOf
// reads the character set as Languages[language].
const std::array<TLanguageRecord, 2> Languages = {{
    {"Czech", "cz", "Windows-1250", LoadCzech},
    {"English", "e", "UTF-8", LoadEnglish},
}};
