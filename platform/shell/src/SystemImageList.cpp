#include "SystemImageList.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/Images.h"

namespace shell {

namespace {

constexpr int kKinds = static_cast<int>(IconKind::Count);
constexpr int kSmallSize = 16;
constexpr int kLargeSize = 32;

// Each kind is drawn plainly as a framed tile of its own colour (0xRRGGBB), so pictures tell kinds apart.
constexpr std::array<uint32_t, kKinds> kTileColours = {
    0xF0F0F0,  // document
    0xE8C048,  // folder
    0xF8E090,  // open folder
    0xFFFFFF,  // text document
    0x4878C8,  // program
    0xD0A030,  // compressed folder
    0x909090,  // fixed drive
    0x70A070,  // removable drive
    0xB0B0D0,  // CD drive
    0x508890,  // network drive
    0x3060A0,  // computer
    0x30A0A0,  // network
    0x60A050,  // control panel
    0x4090D0,  // desktop
};

struct SizedList {
  HIMAGELIST list = nullptr;
  std::array<HICON, kKinds> icons{};
};

// The tile's pixels (0xAARRGGBB): a transparent margin of one pixel, a dark frame and the colour inside.
std::vector<uint32_t> TilePixels(uint32_t colour, int size) {
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  for (int y = 1; y < size - 1; ++y) {
    for (int x = 1; x < size - 1; ++x) {
      const bool frame = x == 1 || y == 1 || x == size - 2 || y == size - 2;
      pixels[static_cast<size_t>(y * size + x)] = 0xFF000000u | (frame ? 0x202020u : colour);
    }
  }
  return pixels;
}

HICON MakeTileIcon(uint32_t colour, int size) {
  const std::vector<uint32_t> pixels = TilePixels(colour, size);
  HBITMAP image = CreateBitmap(size, size, 1, 32, pixels.data());
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO info;
  info.hbmColor = image;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(image);
  DeleteObject(mask);
  return icon;
}

SizedList MakeList(int size) {
  SizedList sized;
  sized.list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, kKinds, 0);
  for (int kind = 0; kind < kKinds; ++kind) {
    sized.icons[static_cast<size_t>(kind)] = MakeTileIcon(kTileColours[static_cast<size_t>(kind)], size);
    ImageList_AddIcon(sized.list, sized.icons[static_cast<size_t>(kind)]);
  }
  return sized;
}

const SizedList& Lists(bool small) {
  static std::once_flag made;
  static SizedList smallList;
  static SizedList largeList;
  std::call_once(made, [] {
    smallList = MakeList(kSmallSize);
    largeList = MakeList(kLargeSize);
  });
  return small ? smallList : largeList;
}

}  // namespace

HIMAGELIST SystemImageList(bool small) { return Lists(small).list; }

HICON NewSystemIcon(IconKind kind, bool small) { return CopyIcon(Lists(small).icons[static_cast<size_t>(kind)]); }

}  // namespace shell
