// Image lists: same-sized pictures with masks, added from strips, icons or masked bitmaps, drawn with
// overlays and blending.

#include <algorithm>
#include <array>
#include <vector>

#include "GdiObjects.h"
#include "Pictures.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"

namespace {

constexpr size_t kOverlays = 16;

// A list as its handle sees it. Width and height are positive, which AddStrip relies on when it
// divides, because ImageList_Create refuses anything else. Images are only appended or replaced in
// place, so an index once valid stays valid.
class ImageList : public gdi::Object {
 public:
  static constexpr gdi::ObjectKind kKind = gdi::ObjectKind::ImageList;
  ImageList(int imageWidth, int imageHeight, UINT listFlags)
      : Object(kKind), width(imageWidth), height(imageHeight), flags(listFlags) {
    // -1 marks an overlay slot with no image; 0 would name the first image.
    overlays.fill(-1);
  }

  int width;
  int height;
  UINT flags;
  COLORREF background = CLR_NONE;
  std::vector<std::unique_ptr<gdi::Picture>> images;
  std::array<int, kOverlays> overlays;
};

std::shared_ptr<ImageList> FindList(HIMAGELIST handle) { return gdi::Lookup<ImageList>(handle); }

// Cuts a bitmap into images of the list's width; `transparent` decides per pixel (x, y of the bitmap).
template <class Transparent>
int AddStrip(ImageList& list, const gdi::Bitmap& bitmap, Transparent transparent) {
  // Columns left over at the right are dropped: a bitmap 70 wide in a list of width 16 gives 4
  // images and loses 6 columns. One narrower than an image still gives one, with the rest treated
  // as outside the bitmap.
  const int count = std::max(1, bitmap.Width() / list.width);
  const int first = static_cast<int>(list.images.size());
  // Cairo may hold drawing back, so it is flushed before the rows are read directly.
  cairo_surface_flush(bitmap.Surface());
  for (int image = 0; image < count; ++image) {
    gdi::DecodedImage cut;
    cut.width = list.width;
    cut.height = list.height;
    for (int y = 0; y < list.height; ++y) {
      for (int x = 0; x < list.width; ++x) {
        const int sourceX = image * list.width + x;
        const bool inside = sourceX < bitmap.Width() && y < bitmap.Height();
        // The bitmap's own alpha byte is ignored: every pixel counts as opaque, and only masking
        // makes one transparent. Places outside the bitmap are black, or transparent in a list
        // with ILC_MASK.
        const uint32_t pixel = inside ? (bitmap.Row(y)[sourceX] | 0xFF000000u) : 0xFF000000u;
        // `inside` is tested first, so `transparent` is only asked about coordinates within the
        // bitmap. Without ILC_MASK it is not asked at all.
        const bool masked = (list.flags & ILC_MASK) && (!inside || transparent(sourceX, y, pixel));
        cut.pixels.push_back(masked ? 0u : pixel);
      }
    }
    list.images.push_back(std::make_unique<gdi::Picture>(cut));
  }
  return first;
}

// Each colour half way to the highlight colour, as a selected image shows.
std::unique_ptr<gdi::Picture> Blended(const gdi::Picture& picture) {
  auto blended = picture.Copy();
  cairo_surface_t* surface = blended->Surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint32_t highlight = gdi::PixelFromColor(GetSysColor(COLOR_HIGHLIGHT));
  for (int y = 0; y < blended->Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < blended->Width(); ++x) {
      const uint32_t alpha = row[x] >> 24;
      uint32_t mixed = alpha << 24;
      for (int shift : {0, 8, 16}) {
        const uint32_t own = (row[x] >> shift) & 0xFFu;
        // The surface holds colours already multiplied by alpha, so the highlight is scaled the
        // same way before mixing. With alpha 128, own value 100 and highlight 120, the tint is 120
        // * 128 / 255 = 60 and the result (100 + 60) / 2 = 80. Fully transparent pixels get no
        // tint.
        const uint32_t tint = ((highlight >> shift) & 0xFFu) * alpha / 255;
        mixed |= ((own + tint) / 2) << shift;
      }
      row[x] = mixed;
    }
  }
  // Tells cairo that the pixels were changed behind its back; without it later drawing could use
  // stale content.
  cairo_surface_mark_dirty(surface);
  return blended;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return gdi::Publish<HIMAGELIST>(std::make_shared<ImageList>(width, height, flags));
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  // The lookup by type comes first, so a handle of another kind of object is not removed through
  // this call.
  return FindList(handle) && gdi::ObjectTable::Instance().Remove(handle) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  auto list = FindList(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height) {
  auto list = FindList(handle);
  if (!list || width == nullptr || height == nullptr) {
    return FALSE;
  }
  *width = list->width;
  *height = list->height;
  return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  auto list = FindList(handle);
  auto bitmap = gdi::Lookup<gdi::Bitmap>(image);
  if (!list || !bitmap) {
    return -1;
  }
  // A mask handle that is null or names no bitmap leaves each pixel within the image bitmap
  // opaque.
  auto maskBitmap = mask ? gdi::Lookup<gdi::Bitmap>(mask) : nullptr;
  if (maskBitmap) {
    cairo_surface_flush(maskBitmap->Surface());
  }
  return AddStrip(*list, *bitmap, [&maskBitmap](int x, int y, uint32_t) {
    // Any mask colour other than black means transparent. Pixels beyond the edge of a smaller mask
    // stay opaque.
    return maskBitmap && x < maskBitmap->Width() && y < maskBitmap->Height() &&
           (maskBitmap->Row(y)[x] & 0x00FFFFFFu) != 0;
  });
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColor) {
  auto list = FindList(handle);
  auto bitmap = gdi::Lookup<gdi::Bitmap>(image);
  if (!list || !bitmap) {
    return -1;
  }
  const uint32_t masked = gdi::PixelFromColor(maskColor);
  // AddStrip passes pixels with alpha already set to 0xFF, so this compares whole 32-bit values
  // and only an exact colour match is masked.
  return AddStrip(*list, *bitmap, [masked](int, int, uint32_t pixel) { return pixel == masked; });
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON iconHandle) {
  auto list = FindList(handle);
  auto icon = gdi::Lookup<gdi::Icon>(iconHandle);
  // -1 is the one negative index allowed, and means append; others must name an existing image.
  // The lower bound is checked here because the index is later cast to size_t.
  if (!list || !icon || index < -1 || index >= static_cast<int>(list->images.size())) {
    return -1;
  }
  // The icon is brought to the list's size, which keeps all images of a list equally large.
  auto picture = icon->picture->Scaled(list->width, list->height);
  if (index == -1) {
    list->images.push_back(std::move(picture));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<size_t>(index)] = std::move(picture);
  return index;
}

HIMAGELIST ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int width, int, COLORREF maskColor, UINT type,
                                UINT flags) {
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The bitmap is loaded at its own size, since its height becomes the image height and its width
  // decides how many images there are. Of the caller's flags only LR_LOADFROMFILE is passed on.
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, flags & LR_LOADFROMFILE));
  auto loaded = gdi::Lookup<gdi::Bitmap>(bitmap);
  if (!loaded) {
    return nullptr;
  }
  HIMAGELIST list =
      ImageList_Create(width, loaded->Height(), ILC_COLOR32 | (maskColor != CLR_NONE ? ILC_MASK : 0), 0, 0);
  if (list != nullptr) {
    ImageList_AddMasked(list, bitmap, maskColor);
  }
  // AddStrip has copied the pixels, so the loaded bitmap is released whether or not a list was
  // made.
  DeleteObject(bitmap);
  return list;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST handle, int image, int overlay) {
  auto list = FindList(handle);
  // Slot 0 cannot be set, because an overlay number of 0 in a draw style means no overlay.
  if (!list || overlay < 1 || overlay >= static_cast<int>(kOverlays) || image < 0 ||
      image >= static_cast<int>(list->images.size())) {
    return FALSE;
  }
  list->overlays[static_cast<size_t>(overlay)] = image;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  // CLR_NONE comes back for a bad handle as well as for a list that had no background.
  auto list = FindList(handle);
  if (!list) {
    return CLR_NONE;
  }
  const COLORREF previous = list->background;
  list->background = color;
  return previous;
}

// ILD_NORMAL shows the list's background colour (when it has one) through masked pixels, ILD_TRANSPARENT the
// context's own pixels.
BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dcHandle, int x, int y, UINT style) {
  auto list = FindList(handle);
  auto dc = gdi::FindDc(dcHandle);
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) {
    return FALSE;
  }
  // The background has to be filled before the image is painted, so that it shows through the
  // transparent pixels.
  if (!(style & ILD_TRANSPARENT) && list->background != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(list->background);
    const RECT area{x, y, x + list->width, y + list->height};
    FillRect(dcHandle, &area, brush);
    DeleteObject(brush);
  }
  // Both blend flags give the same half mix.
  const bool blend = (style & (ILD_BLEND50 | ILD_BLEND25)) != 0;
  const auto paint = [&](const gdi::Picture& picture) {
    // The copy from Blended is a temporary that lives until the end of this statement, so it
    // outlasts the painting. The overlay goes through the same lambda and is blended too.
    gdi::PaintPicture(*dc, blend ? *Blended(picture) : picture, POINT{x, y}, SIZE{list->width, list->height});
  };
  paint(*list->images[static_cast<size_t>(index)]);
  // The overlay number sits in bits 8 to 11 of the style: 0x0300 selects slot 3. A slot never set
  // holds -1 and draws nothing.
  const size_t overlay = (style & ILD_OVERLAYMASK) >> 8;
  if (overlay > 0 && overlay < kOverlays && list->overlays[overlay] >= 0) {
    paint(*list->images[static_cast<size_t>(list->overlays[overlay])]);
  }
  return TRUE;
}
