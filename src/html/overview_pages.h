#pragma once
// The overview pages of a documentation set: one row each, read by every
// writer that names them (navigation bars, the overview writer, the HtmlHelp
// contents and project, the page names units and classes must not take).
// Adding an overview page is adding a row.
#include <cstdint>
#include <string_view>
#include <vector>

#include "generator/Un_DocGen.h"
#include "languages/Un_Languages.h"

/// What an overview page lists.
enum TOverviewList : uint8_t {
  olUnits,
  olClasses,
  /// The classes, interfaces and objects as trees under their ancestors.
  olHierarchy,
  olTypes,
  olVariables,
  olConstants,
  olFuncsProcs,
  /// Every unit and everything the list pages before it list.
  olIdentifiers,
};

/// When a page is written.
enum TPageSwitch : uint8_t {
  psAlways,
  psHierarchyPage,
};

/// How the run reports a page: the progress line and the error when the
/// file cannot be made.
enum TPageReport : uint8_t {
  /// Writing unit overview file "F"... / Could not create overview output
  /// file "B".
  prUnitOverview,
  /// Writing overview file F... / Could not create output file "B". The
  /// standard list pages after it are not written either.
  prListOverview,
  /// Writing overview file F... / Could not create overview output file "B".
  prIdentifierOverview,
};

struct TOverviewPage {
  /// Base name of the file: the extension is the generator's.
  std::string_view FileName;
  /// Its cell in the navigation bar.
  TPhrase NavigationPhrase;
  /// Its title and table heading, and its entry in the HtmlHelp contents.
  TPhrase HeadingPhrase;
  TOverviewList List;
  TPageSwitch Switch;
  TPageReport Report;
};

/// In the order of the navigation bar.
inline constexpr TOverviewPage kOverviewPages[] = {
    {"AllUnits", phUnits, phAllUnits, olUnits, psAlways, prUnitOverview},
    {"AllClass", phClassesInterfacesObjects, phAllClassesInterfacesObjects, olClasses, psAlways, prListOverview},
    {"Hierarchy", phHierarchy, phClassHierarchy, olHierarchy, psHierarchyPage, prListOverview},
    {"AllTypes", phTypes, phAllTypes, olTypes, psAlways, prListOverview},
    {"AllVaria", phVariables, phAllVariables, olVariables, psAlways, prListOverview},
    {"AllConst", phConstants, phAllConstants, olConstants, psAlways, prListOverview},
    {"AllFuncs", phFunctionsProcedures, phAllFunctionsProcedures, olFuncsProcs, psAlways, prListOverview},
    {"AllIdent", phIdentifiers, phAllIdentifiers, olIdentifiers, psAlways, prIdentifierOverview},
};

/// The page that leads to the first unit (plain HTML).
inline constexpr std::string_view kIndexFileName = "Index";
/// The page that explains the icons (HtmlHelp).
inline constexpr std::string_view kLegendFileName = "Legend";

inline bool PageIsOn(const TOverviewPage& page, const TGeneratorSettings& settings) {
  switch (page.Switch) {
    case psAlways: return true;
    case psHierarchyPage: return settings.HierarchyPage;
  }
  return false;
}

/// The pages that are on, in the order they are written and listed in the
/// HtmlHelp contents: the standard ones in table order, then those an option
/// adds, so that the standard set reads the same with or without options.
inline std::vector<const TOverviewPage*> PagesInWritingOrder(const TGeneratorSettings& settings) {
  std::vector<const TOverviewPage*> pages;
  for (const TOverviewPage& page : kOverviewPages) {
    if (page.Switch == psAlways) pages.push_back(&page);
  }
  for (const TOverviewPage& page : kOverviewPages) {
    if (page.Switch != psAlways && PageIsOn(page, settings)) pages.push_back(&page);
  }
  return pages;
}
