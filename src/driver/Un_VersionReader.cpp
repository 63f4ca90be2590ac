/*
 * Fills a fixed file information record with the program's own version and turns it back into
 * text. ReadOwnVersion hands the four numbers the build defines to SetFileVersion, which packs
 * them two to a 32-bit word for both the file and the product version. GetVersionPart unpacks one
 * part by index, and FormatVersion puts the parts into a pattern in order.
 */
#include "driver/Un_VersionReader.h"

#if !defined(CORVANE_VERSION_MAJOR) || !defined(CORVANE_VERSION_MINOR) || \
    !defined(CORVANE_VERSION_PATCH) || !defined(CORVANE_VERSION_TWEAK)
#error "The build must pass CORVANE_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK."
#endif

namespace {

// Values of a Windows version record, kept so that the record reads as one.
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr uint32_t kFixedFileInfoStrucVersion = 0x00010000;
constexpr uint32_t kFileTypeApplication = 1;

}  // namespace

void TVersionReader::SetFileVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
  // Starts from all zeros, so the flags, dates and subtype keep nothing from an earlier call.
  FixedFileInfo = TFixedFileInfo{};
  FixedFileInfo.Signature = kFixedFileInfoSignature;
  FixedFileInfo.StrucVersion = kFixedFileInfoStrucVersion;
  // Major goes in the high half and minor in the low: 2 and 5 give 0x00020005.
  FixedFileInfo.FileVersionMS = (uint32_t{major} << 16) | minor;
  FixedFileInfo.FileVersionLS = (uint32_t{release} << 16) | build;
  FixedFileInfo.ProductVersionMS = FixedFileInfo.FileVersionMS;
  FixedFileInfo.ProductVersionLS = FixedFileInfo.FileVersionLS;
  FixedFileInfo.FileType = kFileTypeApplication;
}

void TVersionReader::ReadOwnVersion() {
  SetFileVersion(CORVANE_VERSION_MAJOR, CORVANE_VERSION_MINOR, CORVANE_VERSION_PATCH,
                 CORVANE_VERSION_TWEAK);
}

int TVersionReader::GetVersionPart(int index) const {
  switch (index) {
    case 0: return static_cast<int>(FixedFileInfo.FileVersionMS >> 16);
    case 1: return static_cast<int>(FixedFileInfo.FileVersionMS & 0xFFFF);
    case 2: return static_cast<int>(FixedFileInfo.FileVersionLS >> 16);
    case 3: return static_cast<int>(FixedFileInfo.FileVersionLS & 0xFFFF);
    default: return 0;
  }
}

std::string TVersionReader::FormatVersion(std::string_view pattern) const {
  // A hand-made "%d" formatter instead of snprintf: a pattern with any other
  // conversion must not read arguments that were never passed.
  std::string result;
  int next_part = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A '%' at the end of the pattern has nothing after it and is copied as it stands.
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 'd') {
        result += std::to_string(GetVersionPart(next_part++));
        ++i;
        continue;
      }
      if (pattern[i + 1] == '%') {
        result += '%';
        ++i;
        continue;
      }
    }
    result += pattern[i];
  }
  return result;
}
