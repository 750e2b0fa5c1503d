// Making, selecting, reading and deleting drawing objects.

#include <algorithm>
#include <array>
#include <cstring>

#include "DeviceContext.h"
#include "FontObject.h"
#include "StockObjects.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"

namespace {

using gdi::ObjectKind;

// Indexed by the COLOR_ constants, so the order is fixed: entry 13, COLOR_HIGHLIGHT, is RGB(0,
// 120, 215). GetSysColor and GetSysColorBrush both read this table and take their upper limit from
// its length.
constexpr std::array<COLORREF, 31> kSystemColors{
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
    RGB(240, 240, 240)};

// Only a memory context takes a bitmap, and a bitmap that is already selected is refused unless it
// is a stock one. The context must hold a bitmap beforehand, since its handle is what gets
// returned.
HGDIOBJ SelectBitmap(gdi::DeviceContext& dc, std::shared_ptr<gdi::Bitmap> bitmap) {
  if (dc.ContextType() != gdi::DeviceContext::Type::Memory || (bitmap->selectedCount > 0 && !bitmap->IsStock())) {
    return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
  // Read before the switch, as afterwards the state names the new bitmap.
  HGDIOBJ previous = gdi::HandleOf<HGDIOBJ>(*dc.State().bitmap);
  dc.SelectBitmap(std::move(bitmap));
  return previous;
}

// Puts an object into a slot of the context's state and returns the handle of the one it replaces.
// The cast is unchecked, so the caller must have matched Kind() to the slot's type, and the slot
// must not be empty.
template <class T>
HGDIOBJ Swap(std::shared_ptr<T>& slot, std::shared_ptr<gdi::Object> object) {
  HGDIOBJ previous = gdi::HandleOf<HGDIOBJ>(*slot);
  slot = std::static_pointer_cast<T>(std::move(object));
  return previous;
}

// Follows the GetObject convention: without a buffer it returns the size needed, otherwise it
// copies as much as fits. A size of 8 gives the first 8 bytes of a longer record and returns 8.
template <class Record>
int CopyOut(const Record& record, int size, LPVOID buffer) {
  if (buffer == nullptr) {
    return static_cast<int>(sizeof(Record));
  }
  const int copied = std::min<int>(size, static_cast<int>(sizeof(Record)));
  // A negative size is raised to 0 here, because as a size_t it would become an enormous length.
  std::memcpy(buffer, &record, static_cast<size_t>(std::max(copied, 0)));
  return copied;
}

int DescribeBitmap(const gdi::Bitmap& bitmap, int size, LPVOID buffer) {
  BITMAP record;
  record.bmWidth = bitmap.Width();
  record.bmHeight = bitmap.Height();
  record.bmPlanes = 1;
  record.bmBitsPixel = static_cast<WORD>(bitmap.BitsPerPixel());
  // Rows are described as padded to 2 bytes: 10 pixels of 1 bit give (10 + 15) / 16 = 1 word, 2
  // bytes.
  record.bmWidthBytes = ((bitmap.Width() * bitmap.BitsPerPixel() + 15) / 16) * 2;
  // A bitmap with dibBits reports 4 bytes per pixel and a pointer into its own buffer, not a copy,
  // so that pointer must not outlive the bitmap.
  if (!bitmap.dibBits.empty()) {
    record.bmWidthBytes = bitmap.Width() * 4;
    record.bmBits = const_cast<uint8_t*>(bitmap.dibBits.data());
  }
  return CopyOut(record, size, buffer);
}

}  // namespace

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  const int lineStyle = static_cast<int>(style) & PS_STYLE_MASK;
  // A user style needs 1 to 16 dash lengths. The brush is required because it supplies the colour,
  // the only part of it used here.
  if (brush == nullptr || (lineStyle == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || styles == nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<gdi::Pen>();
  pen->style = lineStyle;
  pen->geometric = (style & PS_TYPE_MASK) == static_cast<DWORD>(PS_GEOMETRIC);
  // A width of 0 becomes 1. One above the range of int turns negative in the cast and becomes 1 as
  // well.
  pen->width = std::max<int>(static_cast<int>(width), 1);
  pen->color = brush->lbColor;
  // GetObjectType tells OBJ_EXTPEN from OBJ_PEN by this.
  pen->extended = true;
  if (lineStyle == PS_USERSTYLE) {
    pen->dashes.assign(styles, styles + styleCount);
  } else if (lineStyle == PS_ALTERNATE) {
    // One on, one off, so an alternating line is drawn from dashes like a user style.
    pen->dashes = {1, 1};
  }
  return gdi::Publish<HPEN>(std::move(pen));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // The range runs from solid to inside-frame and includes the null pen. User and alternate styles
  // lie above it and can only be made with ExtCreatePen.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<gdi::Pen>();
  pen->style = style;
  pen->width = std::max(width, 1);
  pen->color = color;
  return gdi::Publish<HPEN>(std::move(pen));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Only solid and null brushes are supported; hatched and pattern styles are refused.
  if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto made = std::make_shared<gdi::Brush>();
  made->color = brush->lbColor;
  made->hollow = brush->lbStyle == BS_NULL;
  return gdi::Publish<HBRUSH>(std::move(made));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH brush;
  brush.lbColor = color;
  return CreateBrushIndirect(&brush);
}

HGDIOBJ GetStockObject(int index) {
  std::shared_ptr<gdi::Object> object = gdi::StockObject(index);
  return object ? gdi::HandleOf<HGDIOBJ>(*object) : nullptr;
}

COLORREF GetSysColor(int index) {
  // An index outside the table gives 0, which cannot be told from black.
  return index >= 0 && index < static_cast<int>(kSystemColors.size()) ? kSystemColors[static_cast<size_t>(index)] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  // Made once, on the first call, and shared from then on, so repeated calls with one index return
  // the same handle. The language makes this first initialisation happen once even with several
  // threads.
  static const std::array<HBRUSH, kSystemColors.size()> brushes = [] {
    std::array<HBRUSH, kSystemColors.size()> made{};
    for (size_t i = 0; i < made.size(); ++i) {
      auto brush = std::make_shared<gdi::Brush>();
      brush->color = kSystemColors[i];
      made[i] = gdi::Publish<HBRUSH>(std::move(brush), true);
    }
    return made;
  }();
  return index >= 0 && index < static_cast<int>(brushes.size()) ? brushes[static_cast<size_t>(index)] : nullptr;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
  auto dc = gdi::FindDc(handle);
  std::shared_ptr<gdi::Object> object = gdi::ObjectTable::Instance().Find(objectHandle);
  if (!dc || !object) {
    return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
  gdi::DcState& state = dc->State();
  // The kind decides both the slot and the cast, which is what makes the unchecked casts in Swap
  // and SelectBitmap valid. Kinds without a slot, such as image lists, end in the default case.
  switch (object->Kind()) {
    case ObjectKind::Pen:
      return Swap(state.pen, std::move(object));
    case ObjectKind::Brush:
      return Swap(state.brush, std::move(object));
    case ObjectKind::Font:
      return Swap(state.font, std::move(object));
    case ObjectKind::Bitmap:
      return SelectBitmap(*dc, std::static_pointer_cast<gdi::Bitmap>(std::move(object)));
    case ObjectKind::Region:
      // A region does not give back a previous object: the result is SelectClipRgn's integer code
      // carried in a handle, and callers must not treat it as an object.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(objectHandle))));
    default:
      return crt::FailWith(ERROR_INVALID_HANDLE, nullptr);
  }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  auto dc = gdi::FindDc(handle);
  if (!dc) {
    return nullptr;
  }
  const gdi::DcState& state = dc->State();
  switch (type) {
    case OBJ_PEN:
      return gdi::HandleOf<HGDIOBJ>(*state.pen);
    case OBJ_BRUSH:
      return gdi::HandleOf<HGDIOBJ>(*state.brush);
    case OBJ_FONT:
      return gdi::HandleOf<HGDIOBJ>(*state.font);
    case OBJ_BITMAP:
      // The bitmap alone is tested for null; pen, brush and font are expected to be set in every
      // context.
      return state.bitmap ? gdi::HandleOf<HGDIOBJ>(*state.bitmap) : nullptr;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ handle) {
  std::shared_ptr<gdi::Object> object = gdi::ObjectTable::Instance().Find(handle);
  // Device contexts share the table but are refused here, so a context's handle cannot be deleted
  // as a drawing object.
  if (!object || object->Kind() == ObjectKind::Dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // This ends the table's hold on the object. A context that has it selected keeps a shared_ptr of
  // its own, so the object lives on until it is replaced there.
  return gdi::ObjectTable::Instance().Remove(handle) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
  std::shared_ptr<gdi::Object> object = gdi::ObjectTable::Instance().Find(handle);
  if (!object) {
    return 0;
  }
  switch (object->Kind()) {
    case ObjectKind::Pen: {
      const auto& pen = static_cast<const gdi::Pen&>(*object);
      LOGPEN record;
      record.lopnStyle = static_cast<UINT>(pen.style);
      // LOGPEN keeps the width in the x of a point; y is unused.
      record.lopnWidth = POINT{pen.width, 0};
      record.lopnColor = pen.color;
      return CopyOut(record, size, buffer);
    }
    case ObjectKind::Brush: {
      const auto& brush = static_cast<const gdi::Brush&>(*object);
      LOGBRUSH record;
      record.lbStyle = brush.hollow ? BS_NULL : BS_SOLID;
      record.lbColor = brush.color;
      return CopyOut(record, size, buffer);
    }
    case ObjectKind::Font:
      return CopyOut(static_cast<const gdi::Font&>(*object).LogFont(), size, buffer);
    case ObjectKind::Bitmap:
      return DescribeBitmap(static_cast<const gdi::Bitmap&>(*object), size, buffer);
    default:
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
  }
}

// Answers 0 both for an unknown handle and for kinds without an OBJ_ constant here, such as image
// lists, and leaves the last error alone in both cases.
DWORD GetObjectType(HGDIOBJ handle) {
  std::shared_ptr<gdi::Object> object = gdi::ObjectTable::Instance().Find(handle);
  if (!object) {
    return 0;
  }
  switch (object->Kind()) {
    case ObjectKind::Pen:
      return static_cast<const gdi::Pen&>(*object).extended ? OBJ_EXTPEN : OBJ_PEN;
    case ObjectKind::Brush:
      return OBJ_BRUSH;
    case ObjectKind::Font:
      return OBJ_FONT;
    case ObjectKind::Bitmap:
      return OBJ_BITMAP;
    case ObjectKind::Region:
      return OBJ_REGION;
    case ObjectKind::Dc:
      return static_cast<const gdi::DeviceContext&>(*object).ContextType() == gdi::DeviceContext::Type::Memory
                 ? OBJ_MEMDC
                 : OBJ_DC;
    default:
      return 0;
  }
}
