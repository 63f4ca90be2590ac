#pragma once
// The one step between loading and writing: after it the model is finished
// and every writer only reads it.
#include <string>

#include "model/Un_DelphiClasses.h"

/// Names the pages and anchors of the items: the output's own choice.
class TPageNamer {
 public:
  virtual ~TPageNamer() = default;
  /// Where links to `item` lead. Called once per item, in number order,
  /// with its number and owners set; a page item (a unit, a class-like
  /// type) comes before every item on its page.
  virtual std::string LinkTarget(TItem& item) = 0;
  /// Called once `item` keeps the link target LinkTarget gave it.
  virtual void Named(const TItem& /*item*/) {}
  /// Called once every item is named: no page is named after.
  virtual void AllNamed() {}
};

/// Sorts every list, numbers every item (a unit, then its constants,
/// variables, types and routines, then each class-like type with its
/// fields, methods, properties, constants and nested types, then each
/// class-like type nested in it the same way; a class takes two numbers),
/// sets owners
/// and link targets, parses every documentation comment as `comments` say
/// and resolves every name of every declaration and comment. Returns the
/// last number given.
int FinishModel(TFileList& units, TPageNamer& namer, const TCommentOptions& comments);
