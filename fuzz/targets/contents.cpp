// The contents description of the HtmlHelp output on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CheckOutcome(fuzz_entry::RunContents(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
