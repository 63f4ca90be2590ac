#include "model/finish_model.h"

#include "model/resolver.h"

namespace {

// Gives `item` of `unit` the link target the namer makes for it.
void NameItem(TItem& item, TFile& unit, TPageNamer& namer) {
  item.SetLinkTarget(*unit.Texts, namer.LinkTarget(item));
  namer.Named(item);
}

// Numbers the items of `list` on from `counter` and gives each its owners,
// link target and parsed comment.
void NumberList(TFile& unit, TCIO* cio, TItemList* list, int& counter, TPageNamer& namer,
                const TCommentOptions& comments) {
  if (list == nullptr) return;
  for (TItem& item : *list) {
    // The link target is made from the number and the owners: they come
    // first.
    item.Number = ++counter;
    item.SetOwnerCIO(cio);
    item.SetOwnerUnit(&unit);
    NameItem(item, unit, namer);
    item.ParseDescription(comments);
  }
}

// Numbers the members of `cio`, whose own number and owners are set, and
// those of the class-like types nested in it, which their list numbered.
void NumberMembers(TFile& unit, TCIO& cio, int& counter, TPageNamer& namer, const TCommentOptions& comments) {
  NumberList(unit, &cio, cio.Fields.get(), counter, namer, comments);
  NumberList(unit, &cio, cio.Methods.get(), counter, namer, comments);
  NumberList(unit, &cio, cio.Properties.get(), counter, namer, comments);
  NumberList(unit, &cio, cio.Constants.get(), counter, namer, comments);
  NumberList(unit, &cio, cio.Types.get(), counter, namer, comments);
  if (TItem* variant = cio.VariantPart.get()) {
    // Shown on its record's page with no entry of its own: no number, no
    // link target.
    variant->SetOwnerCIO(&cio);
    variant->SetOwnerUnit(&unit);
    variant->ParseDescription(comments);
  }
  if (!cio.Types) return;
  for (TItem& type : *cio.Types) {
    auto* nested = type.AsCIO();
    if (nested == nullptr) continue;
    // Its page's anchor, as for a class of the unit.
    ++counter;
    NumberMembers(unit, *nested, counter, namer, comments);
  }
}

}  // namespace

int FinishModel(TFileList& units, TPageNamer& namer, const TCommentOptions& comments) {
  units.SortLists();
  int counter = 0;
  for (TFile& unit : units) {
    unit.Number = ++counter;
    NameItem(unit, unit, namer);
    unit.ParseDescription(comments);
    NumberList(unit, nullptr, unit.Constants.get(), counter, namer, comments);
    NumberList(unit, nullptr, unit.Variables.get(), counter, namer, comments);
    NumberList(unit, nullptr, unit.Types.get(), counter, namer, comments);
    NumberList(unit, nullptr, unit.FuncsProcs.get(), counter, namer, comments);
    if (!unit.CIOs) continue;
    for (TCIO& cio : *unit.CIOs) {
      cio.Number = ++counter;
      cio.SetOwnerUnit(&unit);
      NameItem(cio, unit, namer);
      cio.ParseDescription(comments);
      // A class takes two numbers: the second is the class page's own
      // anchor, and its members count on from it, so the numbers of every
      // item after a class depend on this step.
      ++counter;
      NumberMembers(unit, cio, counter, namer, comments);
    }
  }
  namer.AllNamed();
  TResolver(units).ResolveModel();
  return counter;
}
