// Making bitmaps.

#include <cstring>

#include "DeviceContext.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"

namespace {

constexpr int kLargestSide = 16384;

bool IsPlausibleSize(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

}  // namespace

namespace gdi {

std::shared_ptr<Bitmap> MakeBitmap(int width, int height, int bitsPerPixel) {
  if (!IsPlausibleSize(width, height)) {
    return nullptr;
  }
  return std::make_shared<Bitmap>(width, height, bitsPerPixel);
}

}  // namespace gdi

// A context with a monochrome bitmap selected (every new memory context) makes monochrome bitmaps, as at
// home; an empty size makes a 1 by 1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return nullptr;
  }
  if (width == 0 || height == 0) {
    return CreateBitmap(1, 1, 1, 1, nullptr);
  }
  const bool monochrome =
      dc->ContextType() == gdi::DeviceContext::Type::Memory && dc->State().bitmap && dc->State().bitmap->IsMonochrome();
  auto bitmap = gdi::MakeBitmap(width, height, monochrome ? 1 : 32);
  return bitmap ? gdi::Publish<HBITMAP>(std::move(bitmap)) : crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
}

// Bits are rows of 16-bit alignment: 1 bit a pixel (set is white) or 4 bytes a pixel (blue, green, red, alpha).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
  }
  auto bitmap = gdi::MakeBitmap(width, height, static_cast<int>(bitsPerPixel));
  if (!bitmap) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
  }
  if (bits != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(bits);
    const size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = bytes + static_cast<size_t>(y) * stride;
      uint32_t* target = bitmap->Row(y);
      for (int x = 0; x < width; ++x) {
        if (bitsPerPixel == 1) {
          target[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
        } else {
          std::memcpy(&target[x], row + 4 * x, 4);
          target[x] |= 0xFF000000u;
        }
      }
    }
    cairo_surface_mark_dirty(bitmap->Surface());
  }
  return gdi::Publish<HBITMAP>(std::move(bitmap));
}

// Only 32-bit BI_RGB sections; `bits` receives the caller's pixels, kept in step with every drawing operation.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  if (info == nullptr || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
  }
  const int height = info->bmiHeader.biHeight;
  auto bitmap = gdi::MakeBitmap(info->bmiHeader.biWidth, height < 0 ? -height : height, 32);
  if (!bitmap) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
  }
  bitmap->dibBottomUp = height > 0;
  bitmap->dibBits.assign(static_cast<size_t>(bitmap->Width()) * static_cast<size_t>(bitmap->Height()) * 4, 0);
  bitmap->ImportDibBits();
  if (bits != nullptr) {
    *bits = bitmap->dibBits.data();
  }
  return gdi::Publish<HBITMAP>(std::move(bitmap));
}
