// The "///" block reader: arbitrary lines as a block before a routine, read
// by the lexer, then as XML documentation (or with the tag syntax) and
// rendered.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CheckOutcome(fuzz_entry::RunXmlDoc(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
