#pragma once
// Output languages: their names, character sets and the table of phrases.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum TLanguage : uint8_t { lnCzech, lnEnglish };
constexpr TLanguage DefaultLanguage = lnEnglish;

enum TPhrase : uint8_t {
  phAutomated,
  phClassesInterfacesObjects,
  phClass,
  phConstants,
  phConstantsDetail,
  phConstantsSummary,
  phDispInterface,
  phFieldsDetail,
  phFieldsSummary,
  phFunctionsProcedures,
  phFunctionsProceduresDetail,
  phFunctionsProceduresSummary,
  phHelp,
  phIdentifiers,
  phInterface,
  phLegend,
  phMethodsDetail,
  phMethodsSummary,
  phNone,
  phObject,
  phOverview,
  phPrivate,
  phPropertiesDetail,
  phPropertiesSummary,
  phProtected,
  phPublic,
  phPublished,
  phTypes,
  phTypesDetail,
  phTypesSummary,
  phUnit,
  phUnits,
  phVariables,
  phVariablesDetail,
  phVariablesSummary,
  phAuthor,
  phAuthors,
  phVersion,
  phCopyright,
  phRaises,
  phParameters,
  phReturns,
  phNote,
  phAllClassesInterfacesObjects,
  phAllConstants,
  phAllFunctionsProcedures,
  phAllIdentifiers,
  phAllTypes,
  phAllUnits,
  phAllVariables,
  // The extensions' texts.
  phHierarchy,
  phClassHierarchy,
  phDirectDescendants,
  phInheritedFrom,
  phSearch,
  phSeeAlso,
  phRemarks,
  phExample,
  phRecord,
  phClassHelper,
  phRecordHelper,
  phTypeHelper,
  phVariantPart,
  phHelps,
};
constexpr int kPhraseCount = 64;
static_assert(phHelps + 1 == kPhraseCount);

/// The text of every phrase in one language, indexed by TPhrase.
using TPhrases = std::array<std::string, kPhraseCount>;

struct TLanguageRecord {
  std::string_view Name;
  std::string_view Specifier;
  std::string_view Charset;
  const std::array<std::string_view, kPhraseCount>* Texts;
};

extern const std::array<TLanguageRecord, 2> Languages;

/// The phrases of `language`, for the settings of a run.
TPhrases PhrasesOf(TLanguage language);
