// Bitmaps, icons and cursors from resources and files, and drawing them.

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "CairoContext.h"
#include "GdiObjects.h"
#include "ImageDecoding.h"
#include "ImageResources.h"
#include "Pictures.h"
#include "TextDrawing.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "gdi/Text.h"
#include "modules/Modules.h"

namespace {

using SharedKey = std::tuple<HINSTANCE, std::u16string, UINT, int, int>;

// Guards g_shared, and is held while a shared image loads.
std::mutex g_sharedLock;
std::map<SharedKey, HANDLE> g_shared;

std::u16string NameKey(LPCWSTR name) {
  // A resource number is carried in the pointer itself and must not be read as text. Number 101
  // becomes "#101", the usual written form of a numeric resource name.
  if (IS_INTRESOURCE(name)) {
    return u"#" + crt::Utf8ToUtf16(std::to_string(reinterpret_cast<uintptr_t>(name)));
  }
  return std::u16string(name);
}

HBITMAP BitmapFrom(const gdi::DecodedImage& image) {
  auto bitmap = gdi::MakeBitmap(image.width, image.height, 32);
  if (!bitmap) {
    return crt::FailWith<HBITMAP>(ERROR_INVALID_DATA, nullptr);
  }
  // Pixels are written behind cairo's back: the flush finishes pending drawing first, and marking
  // the surface dirty afterwards makes cairo drop what it may have cached.
  cairo_surface_flush(bitmap->Surface());
  for (int y = 0; y < image.height; ++y) {
    uint32_t* row = bitmap->Row(y);
    for (int x = 0; x < image.width; ++x) {
      // The decoded pixels lie row by row without padding, so pixel (2, 1) of an image 10 wide is
      // entry 12. Cairo's format wants the colour already multiplied by the alpha.
      row[x] = gdi::Premultiplied(
          image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)]);
    }
  }
  cairo_surface_mark_dirty(bitmap->Surface());
  return gdi::Publish<HBITMAP>(std::move(bitmap));
}

HANDLE LoadBitmapImage(HINSTANCE instance, LPCWSTR name, UINT flags) {
  auto bytes = (flags & LR_LOADFROMFILE) ? gdi::FileBytes(name) : gdi::ResourceBytes(instance, name, RT_BITMAP);
  // No error is set here when the bytes can't be had; bytes that can't be decoded give
  // ERROR_INVALID_DATA.
  if (!bytes) {
    return nullptr;
  }
  const std::optional<gdi::DecodedImage> image = gdi::DecodeBitmap(*bytes);
  return image ? BitmapFrom(*image) : crt::FailWith(ERROR_INVALID_DATA, nullptr);
}

HANDLE LoadIconImage(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  const bool cursor = type == IMAGE_CURSOR;
  if ((width == 0 || height == 0) && (flags & LR_DEFAULTSIZE)) {
    width = GetSystemMetrics(SM_CXICON);
    height = GetSystemMetrics(SM_CYICON);
  }
  auto bytes = (flags & LR_LOADFROMFILE) ? gdi::FileBytes(name)
                                         : gdi::ResourceBytes(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
  if (!bytes) {
    return nullptr;
  }
  const std::optional<gdi::DecodedImage> image = gdi::DecodeIconFile(*bytes, width, height);
  if (!image) {
    return crt::FailWith(ERROR_INVALID_DATA, nullptr);
  }
  auto picture = std::make_unique<gdi::Picture>(*image);
  // A dimension that is still 0 asks for no particular size, and the picture keeps the one it was
  // decoded at. Otherwise a 32x32 picture asked for at 48x48 is scaled.
  if (width != 0 && height != 0 && (width != picture->Width() || height != picture->Height())) {
    picture = picture->Scaled(width, height);
  }
  return gdi::Publish<HICON>(std::make_shared<gdi::Icon>(std::move(picture), cursor, image->hotspot));
}

HANDLE LoadAny(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  // Checked once for every image type, before a loader uses the name. The shared path relies on it
  // too, as it files a null name under an empty key.
  if (name == nullptr) {
    return crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
  }
  switch (type) {
    case IMAGE_BITMAP:
      return LoadBitmapImage(instance, name, flags);
    case IMAGE_ICON:
    case IMAGE_CURSOR:
      return LoadIconImage(instance, name, type, width, height, flags);
    default:
      return crt::FailWith(ERROR_INVALID_PARAMETER, nullptr);
  }
}

// The shape of a picture (its non-transparent pixels) in one colour.
std::unique_ptr<gdi::Picture> Silhouette(cairo_surface_t* source, int width, int height, COLORREF color) {
  auto shape = std::make_unique<gdi::Picture>(width, height);
  gdi::CairoContext context(shape->Surface());
  cairo_t* cairo = context.Get();
  cairo_set_source_rgb(cairo, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
  // The source serves only as a mask: its alpha decides how much of the colour lands, so
  // half-transparent edges stay soft.
  cairo_mask_surface(cairo, source, 0, 0);
  return shape;
}

// A bitmap as a picture: opaque, except that for an embossed drawing its white pixels count as background.
std::unique_ptr<gdi::Picture> PictureOfBitmap(const gdi::Bitmap& bitmap, bool whiteIsBackground) {
  gdi::DecodedImage image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  cairo_surface_flush(bitmap.Surface());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Forcing the alpha makes the test for white depend on the colour alone: 0x00FFFFFF becomes
      // 0xFFFFFFFF and, for an embossed drawing, then 0.
      const uint32_t pixel = bitmap.Row(y)[x] | 0xFF000000u;
      image.pixels.push_back(whiteIsBackground && pixel == 0xFFFFFFFFu ? 0u : pixel);
    }
  }
  return std::make_unique<gdi::Picture>(image);
}

}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  // Images from files are loaded afresh each time, even when LR_SHARED is given.
  if (!(flags & LR_SHARED) || (flags & LR_LOADFROMFILE)) {
    return LoadAny(instance, name, type, width, height, flags);
  }
  // The requested size is part of the key, so the same icon at 16x16 and at 32x32 gets two
  // handles.
  const SharedKey key{instance, name ? NameKey(name) : u"", type, width, height};
  // Held across the load, so two threads asking for the same image get one handle. The mutex is
  // not recursive: nothing LoadAny calls may ask for a shared image again.
  std::lock_guard guard(g_sharedLock);
  if (const auto found = g_shared.find(key); found != g_shared.end()) {
    return found->second;
  }
  HANDLE loaded = LoadAny(instance, name, type, width, height, flags);
  // A failure is not remembered, so a later call tries the load again.
  if (loaded != nullptr) {
    // The mark makes DestroyIcon leave the object in the table, which keeps the cached handle
    // valid for later callers.
    if (auto icon = gdi::Lookup<gdi::Icon>(loaded)) {
      icon->shared = true;
    }
    g_shared.emplace(key, loaded);
  }
  return loaded;
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  // Without LR_SHARED every call makes a new bitmap, which the caller has to delete.
  return static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // Repeated calls with the same instance and name return the same handle.
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HICON CopyIcon(HICON handle) {
  auto icon = gdi::Lookup<gdi::Icon>(handle);
  if (!icon) {
    return nullptr;
  }
  // The copy gets its own picture and does not take over the shared mark.
  return gdi::Publish<HICON>(std::make_shared<gdi::Icon>(icon->picture->Copy(), icon->cursor, icon->hotspot));
}

// A shared icon stays, as at home; the call still succeeds.
BOOL DestroyIcon(HICON handle) {
  auto icon = gdi::Lookup<gdi::Icon>(handle);
  if (!icon) {
    return FALSE;
  }
  if (!icon->shared) {
    gdi::ObjectTable::Instance().Remove(handle);
  }
  return TRUE;
}

// The colour bitmap keeps the alpha; the mask is white where the icon is transparent.
BOOL GetIconInfo(HICON handle, ICONINFO* info) {
  auto icon = gdi::Lookup<gdi::Icon>(handle);
  if (!icon || info == nullptr) {
    return FALSE;
  }
  const int width = icon->picture->Width();
  const int height = icon->picture->Height();
  auto color = gdi::MakeBitmap(width, height, 32);
  auto mask = gdi::MakeBitmap(width, height, 1);
  cairo_surface_t* source = icon->picture->Surface();
  cairo_surface_flush(source);
  const unsigned char* data = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  for (int y = 0; y < height; ++y) {
    // The stride counts bytes and may exceed four times the width, so the row is found on the byte
    // pointer before the cast to pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      color->Row(y)[x] = row[x];
      // Only an alpha of exactly 0 counts as transparent: 0x00000000 turns the mask white, while a
      // faint 0x01000000 leaves it black.
      mask->Row(y)[x] = (row[x] >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  // Both surfaces are marked while the pointers still hold the bitmaps, as publishing moves them
  // away. The caller receives two new handles and has to delete them.
  cairo_surface_mark_dirty(color->Surface());
  cairo_surface_mark_dirty(mask->Surface());
  *info =
      ICONINFO{icon->cursor ? FALSE : TRUE, static_cast<DWORD>(icon->hotspot.x), static_cast<DWORD>(icon->hotspot.y),
               gdi::Publish<HBITMAP>(std::move(mask)), gdi::Publish<HBITMAP>(std::move(color))};
  return TRUE;
}

// Pixels where the mask is white are transparent unless the colour bitmap carries its own alpha.
HICON CreateIconIndirect(const ICONINFO* info) {
  // A null info leaves both pointers null, so the one test below covers it together with bad
  // handles.
  auto color = info ? gdi::Lookup<gdi::Bitmap>(info->hbmColor) : nullptr;
  auto mask = info ? gdi::Lookup<gdi::Bitmap>(info->hbmMask) : nullptr;
  // The mask may be larger than the colour bitmap, since only the colour bitmap's area is read
  // from it. A smaller one would be read past its edge.
  if (!color || !mask || mask->Width() < color->Width() || mask->Height() < color->Height()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // For a DIB section this fetches what the program wrote into its own pixels, before the surface
  // is read.
  color->ImportDibBits();
  gdi::DecodedImage image;
  image.width = color->Width();
  image.height = color->Height();
  cairo_surface_flush(color->Surface());
  // The whole bitmap is searched before any pixel is converted, because a single alpha other than
  // 0xFF changes how all of them are treated.
  bool anyAlpha = false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      anyAlpha = anyAlpha || (color->Row(y)[x] >> 24) != 0xFF;
    }
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t pixel = color->Row(y)[x];
      // The mask's alpha byte is left out of the test, since a black mask pixel is 0xFF000000 and
      // would otherwise count as set.
      const bool transparent = !anyAlpha && (mask->Row(y)[x] & 0x00FFFFFFu) != 0;
      // In a fully opaque bitmap, 0xFF336699 becomes 0 under a white mask pixel and stays as it is
      // under a black one. Once alpha was found, each pixel is taken unchanged and the mask has no
      // say.
      image.pixels.push_back(transparent ? 0u : (anyAlpha ? pixel : pixel | 0xFF000000u));
    }
  }
  auto picture = std::make_unique<gdi::Picture>(image);
  const POINT hotspot{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  return gdi::Publish<HICON>(std::make_shared<gdi::Icon>(std::move(picture), info->fIcon == FALSE, hotspot));
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH, UINT) {
  auto dc = gdi::FindDc(handle);
  auto icon = gdi::Lookup<gdi::Icon>(iconHandle);
  if (!dc || !icon) {
    return FALSE;
  }
  // Each 0 is replaced on its own: a 16x16 icon drawn with width 32 and height 0 comes out 32x16.
  const SIZE size{width != 0 ? width : icon->picture->Width(), height != 0 ? height : icon->picture->Height()};
  gdi::PaintPicture(*dc, *icon->picture, POINT{x, y}, size);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawStateW(HDC handle, HBRUSH, void* outputProc, LPARAM data, WPARAM length, int x, int y, int width, int height,
                UINT flags) {
  auto dc = gdi::FindDc(handle);
  // The low four bits say what is drawn; the state flags such as DSS_DISABLED lie above them.
  const UINT type = flags & 0x000F;
  if (!dc || outputProc != nullptr) {
    return FALSE;
  }
  const bool disabled = (flags & DSS_DISABLED) != 0;
  if (type == DST_TEXT || type == DST_PREFIXTEXT) {
    const auto* text = reinterpret_cast<LPCWSTR>(data);
    // A length of 0 means the text ends at its terminator and is counted here.
    const std::u16string_view line(text, length != 0 ? length : crt::WideLength(text));
    // Colour and background mode are borrowed from the device context and put back below, so the
    // caller finds them unchanged. A transparent background keeps the second pass from painting
    // over the highlight of the first.
    const COLORREF previous = dc->State().textColor;
    const int bkMode = dc->State().bkMode;
    dc->State().bkMode = TRANSPARENT;
    if (disabled) {
      // The embossed look takes two passes: the highlight one pixel right and down, then the
      // shadow colour over it at the real position. Text that isn't disabled skips the first and
      // keeps its own colour.
      dc->State().textColor = GetSysColor(COLOR_3DHILIGHT);
      gdi::DrawTextLine(*dc, line, POINT{x + 1, y + 1}, nullptr);
      dc->State().textColor = GetSysColor(COLOR_3DSHADOW);
    }
    gdi::DrawTextLine(*dc, line, POINT{x, y}, nullptr);
    dc->State().textColor = previous;
    dc->State().bkMode = bkMode;
    return TRUE;
  }
  std::unique_ptr<gdi::Picture> picture;
  if (type == DST_ICON) {
    auto icon = gdi::Lookup<gdi::Icon>(reinterpret_cast<HICON>(data));
    picture = icon ? icon->picture->Copy() : nullptr;
  } else if (type == DST_BITMAP) {
    auto bitmap = gdi::Lookup<gdi::Bitmap>(reinterpret_cast<HBITMAP>(data));
    picture = bitmap ? PictureOfBitmap(*bitmap, disabled) : nullptr;
  }
  // Reached with no picture when the type is none of those handled or the handle is not of the
  // stated type.
  if (!picture) {
    return FALSE;
  }
  const SIZE size{width != 0 ? width : picture->Width(), height != 0 ? height : picture->Height()};
  if (!disabled) {
    gdi::PaintPicture(*dc, *picture, POINT{x, y}, size);
    return TRUE;
  }
  const int w = picture->Width();
  const int h = picture->Height();
  // The highlight must go first, so that the shadow covers it where they overlap. At (10, 10) it
  // lands on (11, 11) and shows only along the lower right edges.
  gdi::PaintPicture(*dc, *Silhouette(picture->Surface(), w, h, GetSysColor(COLOR_3DHILIGHT)), POINT{x + 1, y + 1},
                    size);
  gdi::PaintPicture(*dc, *Silhouette(picture->Surface(), w, h, GetSysColor(COLOR_3DSHADOW)), POINT{x, y}, size);
  return TRUE;
}
