#pragma once
// A model made of Pascal units held in memory and finished as a run
// finishes it, for the tests of what the finished model knows.
#include <string>
#include <string_view>

#include "model/Un_DelphiClasses.h"

namespace test_support {

class TestModel {
 public:
  /// Parses `source`, a whole unit, into the model; with `verbatim`, its
  /// declarations keep their text as the source writes it too.
  TestModel& Unit(std::string source, bool verbatim = false);
  /// Reads the units after this as a run with --records does, and finishes
  /// the model so.
  TestModel& ReadRecords();
  /// Finishes the model (FinishModel), naming each page after its item.
  TestModel& Finish();

  /// The item `path` names ("Unit", "Unit.Name", "Unit.Class.Member",
  /// "Unit.Class.Nested.Member", the
  /// unit's name dots and all); throws std::out_of_range when none.
  TItem& Item(std::string_view path);
  TCIO& Class(std::string_view path);
  /// The item's path as Item takes it; "-" for none.
  static std::string PathOf(const TItem* item);
  /// The text of the item's declaration that pages show, each reference as
  /// "[written=>path]" ("=>-" when it names nothing).
  std::string Links(std::string_view path);

  TFileList Units;

 private:
  bool records_ = false;
};

}  // namespace test_support
