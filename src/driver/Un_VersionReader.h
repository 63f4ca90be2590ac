#pragma once
// The program's own version record; the texts that name the program come
// with it.
#include <cstdint>
#include <string>
#include <string_view>

#include "program/program_texts.h"

/// The fixed file information of a version record: 13 unsigned 32-bit words
/// in the order of the Windows VS_FIXEDFILEINFO structure.
struct TFixedFileInfo {
  uint32_t Signature = 0;
  uint32_t StrucVersion = 0;
  uint32_t FileVersionMS = 0;
  uint32_t FileVersionLS = 0;
  uint32_t ProductVersionMS = 0;
  uint32_t ProductVersionLS = 0;
  uint32_t FileFlagsMask = 0;
  uint32_t FileFlags = 0;
  uint32_t FileOS = 0;
  uint32_t FileType = 0;
  uint32_t FileSubtype = 0;
  uint32_t FileDateMS = 0;
  uint32_t FileDateLS = 0;
};
static_assert(sizeof(TFixedFileInfo) == 52);

class TVersionReader {
 public:
  TFixedFileInfo FixedFileInfo;

  /// Fills FixedFileInfo with the version this program was built with. The
  /// executable carries no version resource here: the build passes the
  /// numbers in, so they still live in one place (the project's version).
  void ReadOwnVersion();
  /// Stores major.minor.release.build as the file and product version.
  void SetFileVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);
  /// 0 major, 1 minor, 2 release, 3 build; 0 for any other index.
  int GetVersionPart(int index) const;
  /// Replaces each "%d" of `pattern`, in order, by the parts 0 to 3 and each
  /// "%%" by "%"; every other character, other conversions included, is
  /// copied as it stands. A "%d" past the fourth gives 0.
  std::string FormatVersion(std::string_view pattern) const;
};
