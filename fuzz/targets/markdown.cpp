// Comments read as Markdown (--markdown): the first byte picks a "///"
// block or a star comment, the rest is its text, read with the lenient tags
// and md4c and rendered on the small model's pages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CheckOutcome(fuzz_entry::RunMarkdown(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
