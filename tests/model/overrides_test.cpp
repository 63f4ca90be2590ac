/*
 * Builds a small unit, finishes the model and asks TOverrides which ancestor method a given method
 * overrides and which methods override it. Overridden goes up the ancestors to the nearest class
 * with a method of the same name and parameters; a virtual root, or an override with nothing to
 * override, gets none, shown by PathOf as "-".
 */
#include "model/overrides.h"

#include <gtest/gtest.h>

#include "support/model_fixture.h"

using test_support::TestModel;

namespace {

TEST(Overrides, FindTheNearestAncestorsMethodOfTheSameParameters) {
  TestModel model;
  model.Unit(R"(unit U;
interface
type
  TBase = class
    procedure Paint; virtual;
    procedure Put(A: Integer); overload; virtual;
    procedure Put(const S: string); overload; virtual;
  end;
  TMiddle = class(TBase)
    procedure Paint; override;
  end;
  TLeaf = class(TMiddle)
    procedure Paint; override;
    procedure Put(const S: string); overload; override;
    procedure Gone; override;
  end;
implementation
end.)");
  model.Finish();
  const TOverrides overrides(model.Units);
  auto overridden = [&](std::string_view path) {
    return TestModel::PathOf(overrides.Overridden(dynamic_cast<const TMethod&>(model.Item(path))));
  };
  EXPECT_EQ(overridden("U.TMiddle.Paint"), "U.TBase.Paint");
  EXPECT_EQ(overridden("U.TLeaf.Paint"), "U.TMiddle.Paint");
  EXPECT_EQ(overridden("U.TBase.Paint"), "-");
  EXPECT_EQ(overridden("U.TLeaf.Gone"), "-");
  // The overload is taken by index and its name checked rather than found by path; its match must
  // be TBase's string overload, not the Integer one declared first.
  const TMethod& leaf_put = *model.Class("U.TLeaf").Methods->GetMethod(2);
  ASSERT_EQ(leaf_put.Name.view(), "Put");
  const TMethod* put = overrides.Overridden(leaf_put);
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(put->Params()[0].Type, "string");

  // OverriddenIn looks the other way and lists only direct overrides: TLeaf.Paint overrides
  // TMiddle.Paint, not TBase.Paint, so there is one entry.
  const auto in = overrides.OverriddenIn(dynamic_cast<const TMethod&>(model.Item("U.TBase.Paint")));
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(TestModel::PathOf(in[0]), "U.TMiddle.Paint");
}

// TA and TB each name the other as ancestor; the search must stop instead of going round forever,
// and gives null.
TEST(Overrides, AncestorsThatLoopEndTheSearch) {
  TestModel model;
  model.Unit("unit U; interface type TA = class(TB) procedure P; override; end; "
             "TB = class(TA) procedure Q; override; end; implementation end.");
  model.Finish();
  const TOverrides overrides(model.Units);
  EXPECT_EQ(overrides.Overridden(dynamic_cast<const TMethod&>(model.Item("U.TA.P"))), nullptr);
}

}  // namespace
