#include "resources/resources.h"

#include <algorithm>
#include <array>
#include <vector>

namespace resources {

extern const std::string_view kSearchScript;
extern const std::string_view kSiteStyle;
extern const std::string_view kSiteScript;

namespace {

constexpr std::string_view kStyleSheet =
    "/* Corvane style sheet */\r\n"
    "\r\n"
    "/* Define colors, fonts and other style attributes here to override the defaults  */\r\n"
    "\r\n"
    "/* Page background color */\r\n"
    "body { background-color: #FFFFFF }\r\n"
    "\r\n"
    "/* Navigation bar fonts and colors */\r\n"
    ".NavBarCell    { background-color:#EEEEFF;}/* Light mauve */\r\n"
    ".NavBarFont    { font-family: Arial, Helvetica, sans-serif; color:#000000;}\r\n"
    "\r\n"
    "/* Table styles */\r\n"
    ".TableHeading     { background: #CCCCFF; font-size: x-large } /* Dark mauve */\r\n"
    ".TableSubHeading  { background: #EEEEFF } /* Light mauve */\r\n"
    ".TableRow         { background: #FFFFFF } /* White */\r\n";

constexpr int kWidth = 9;
constexpr int kHeight = 13;
// Palette indexes: white (transparent), the icon's colour, the shadow grey,
// and black, which no pixel uses.
constexpr uint8_t kTransparent = 0;
constexpr uint8_t kSquare = 1;
constexpr uint8_t kShadow = 2;

uint8_t PixelAt(int column, int row) {  // both counted from 1
  if (row >= 5 && row <= 12 && column >= 1 && column <= 8) return kSquare;
  if (column == 9 && row >= 6 && row <= 12) return kShadow;
  if (row == 13 && column >= 2 && column <= 9) return kShadow;
  return kTransparent;
}

// Packs variable-width codes least significant bit first.
class BitWriter {
 public:
  void Put(unsigned code, int width) {
    for (int i = 0; i < width; ++i) {
      if ((code >> i) & 1u) current_ |= static_cast<uint8_t>(1u << used_);
      if (++used_ == 8) Flush();
    }
  }
  std::vector<uint8_t> Finish() {
    if (used_ > 0) Flush();
    return bytes_;
  }

 private:
  void Flush() {
    bytes_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }
  std::vector<uint8_t> bytes_;
  uint8_t current_ = 0;
  int used_ = 0;
};

}  // namespace

std::string MakeVisibilityIcon(uint32_t rgb) {
  std::string gif = "GIF89a";
  auto put16 = [&gif](unsigned v) {
    gif += static_cast<char>(v & 0xFF);
    gif += static_cast<char>((v >> 8) & 0xFF);
  };
  auto put_rgb = [&gif](uint32_t c) {
    gif += static_cast<char>((c >> 16) & 0xFF);
    gif += static_cast<char>((c >> 8) & 0xFF);
    gif += static_cast<char>(c & 0xFF);
  };
  put16(kWidth);
  put16(kHeight);
  gif += static_cast<char>(0x81);  // global palette of 2^(1+1) = 4 colours
  gif += '\0';                     // background colour index
  gif += '\0';                     // no aspect ratio
  put_rgb(0xFFFFFF);
  put_rgb(rgb);
  put_rgb(0x808080);
  put_rgb(0x000000);
  // Graphic control extension: palette index 0 is transparent.
  gif += "\x21\xF9\x04\x01";
  put16(0);
  gif += static_cast<char>(kTransparent);
  gif += '\0';
  // Image descriptor: the whole canvas, no local palette, not interlaced.
  gif += ',';
  put16(0);
  put16(0);
  put16(kWidth);
  put16(kHeight);
  gif += '\0';
  // LZW with a minimum code size of 2: clear = 4, end = 5. Sending a clear
  // code before every second pixel keeps the decoder's table below the size
  // at which codes grow, so every code stays three bits wide.
  constexpr unsigned kClear = 4;
  constexpr unsigned kEnd = 5;
  constexpr int kCodeWidth = 3;
  BitWriter bits;
  int pixel = 0;
  for (int row = 1; row <= kHeight; ++row) {
    for (int column = 1; column <= kWidth; ++column) {
      if (pixel % 2 == 0) bits.Put(kClear, kCodeWidth);
      bits.Put(PixelAt(column, row), kCodeWidth);
      ++pixel;
    }
  }
  bits.Put(kEnd, kCodeWidth);
  const std::vector<uint8_t> data = bits.Finish();
  gif += '\x02';
  for (std::size_t start = 0; start < data.size(); start += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - start);
    gif += static_cast<char>(n);
    gif.append(reinterpret_cast<const char*>(data.data() + start), n);
  }
  gif += '\0';  // end of image data
  gif += ';';   // trailer
  return gif;
}

const std::string* Find(std::string_view name) {
  struct Resource {
    std::string_view name;
    std::string bytes;
  };
  static const std::array<Resource, 8> kResources = {{
      {"CSS", std::string(kStyleSheet)},
      {"PRIVATE", MakeVisibilityIcon(0xFF3F00)},
      {"PROTECTED", MakeVisibilityIcon(0xFFBF00)},
      {"PUBLIC", MakeVisibilityIcon(0x00BF00)},
      {"PUBLISHED", MakeVisibilityIcon(0x00BFFF)},
      {"SEARCH", std::string(kSearchScript.substr(1))},
      {"SITE_CSS", std::string(kSiteStyle.substr(1))},
      {"SITE_JS", std::string(kSiteScript.substr(1))},
  }};
  for (const auto& resource : kResources) {
    if (resource.name == name) return &resource.bytes;
  }
  return nullptr;
}

}  // namespace resources
