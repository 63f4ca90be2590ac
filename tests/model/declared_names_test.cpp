#include "model/declared_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Strings = std::vector<std::string>;
}  // namespace

TEST(TypeParameterNames, ReadFromTheListAsWritten) {
  struct Case {
    const char* type_params;
    Strings names;
  };
  const Case cases[] = {
      {"", {}},
      {"<T>", {"T"}},
      {"<K, V>", {"K", "V"}},
      {"<TIntf: IInterface; TImpl: class, constructor>", {"TIntf", "TImpl"}},
      {"<K, V: class; W>", {"K", "V", "W"}},
      {"<T: TList<Integer>; U>", {"T", "U"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_params);
    EXPECT_EQ(TypeParameterNames(c.type_params), c.names);
  }
}
