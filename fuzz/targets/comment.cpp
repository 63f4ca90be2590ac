// The comment parser, and the rendering of what it reads, on arbitrary
// comment texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CheckOutcome(fuzz_entry::RunComment(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
