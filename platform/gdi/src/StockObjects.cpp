/*
 * Builds the process-wide set of stock brushes, pens, fonts and the default bitmap, and hands them
 * out by stock index. Everything goes through Stock(), which creates the set on the first call and
 * registers its objects with ObjectTable; later calls return the same pointers. That sharing lets
 * the DC brush and pen be recognised by address alone.
 */
#include "StockObjects.h"

#include <array>
#include <mutex>

#include "FontObject.h"
#include "crt/Utf.h"

namespace gdi {
namespace {

std::shared_ptr<Brush> MakeBrush(COLORREF color, bool hollow = false) {
  auto brush = std::make_shared<Brush>();
  brush->color = color;
  brush->hollow = hollow;
  return brush;
}

std::shared_ptr<Pen> MakePen(COLORREF color, int style = PS_SOLID) {
  auto pen = std::make_shared<Pen>();
  pen->color = color;
  pen->style = style;
  return pen;
}

std::shared_ptr<Font> MakeFont(LONG height, LONG weight, std::u16string_view face) {
  LOGFONTW logFont;
  logFont.lfHeight = height;
  logFont.lfWeight = weight;
  // copy writes no terminator, so the limit leaves the last element of lfFaceName untouched.
  face.copy(logFont.lfFaceName, LF_FACESIZE - 1);
  return std::make_shared<Font>(logFont);
}

struct StockSet {
  std::array<std::shared_ptr<Object>, DC_PEN + 1> objects;
  std::shared_ptr<Bitmap> defaultBitmap;
};

const StockSet& Stock() {
  static const StockSet set = [] {
    StockSet made;
    made.objects[WHITE_BRUSH] = MakeBrush(RGB(255, 255, 255));
    made.objects[LTGRAY_BRUSH] = MakeBrush(RGB(192, 192, 192));
    made.objects[GRAY_BRUSH] = MakeBrush(RGB(128, 128, 128));
    made.objects[DKGRAY_BRUSH] = MakeBrush(RGB(64, 64, 64));
    made.objects[BLACK_BRUSH] = MakeBrush(RGB(0, 0, 0));
    made.objects[NULL_BRUSH] = MakeBrush(RGB(0, 0, 0), true);
    made.objects[WHITE_PEN] = MakePen(RGB(255, 255, 255));
    made.objects[BLACK_PEN] = MakePen(RGB(0, 0, 0));
    made.objects[NULL_PEN] = MakePen(RGB(0, 0, 0), PS_NULL);
    made.objects[SYSTEM_FONT] = MakeFont(16, FW_BOLD, u"System");
    made.objects[DEFAULT_GUI_FONT] = MakeFont(-11, FW_NORMAL, u"MS Shell Dlg");
    made.objects[DC_BRUSH] = MakeBrush(RGB(255, 255, 255));
    made.objects[DC_PEN] = MakePen(RGB(0, 0, 0));
    // Indices that no line above fills stay null and are skipped here; StockObject then answers
    // null for them.
    for (auto& object : made.objects) {
      if (object) {
        ObjectTable::Instance().Add(object, true);
      }
    }
    made.defaultBitmap = std::make_shared<Bitmap>(1, 1, 1);
    ObjectTable::Instance().Add(made.defaultBitmap, true);
    return made;
  }();
  return set;
}

}  // namespace

std::shared_ptr<Object> StockObject(int index) {
  if (index < 0 || index > DC_PEN) {
    return nullptr;
  }
  return Stock().objects[static_cast<size_t>(index)];
}

// The cast is unchecked, here and in the two functions below, so the index must name an object of
// the requested type.
std::shared_ptr<Pen> StockPen(int index) { return std::static_pointer_cast<Pen>(StockObject(index)); }

std::shared_ptr<Brush> StockBrush(int index) { return std::static_pointer_cast<Brush>(StockObject(index)); }

std::shared_ptr<Font> StockFont(int index) { return std::static_pointer_cast<Font>(StockObject(index)); }

std::shared_ptr<Bitmap> DefaultBitmap() { return Stock().defaultBitmap; }

// Compares identity, not colour: WHITE_BRUSH has the same RGB value as DC_BRUSH but is a different
// object.
bool IsDcBrush(const Brush& brush) { return &brush == Stock().objects[DC_BRUSH].get(); }

bool IsDcPen(const Pen& pen) { return &pen == Stock().objects[DC_PEN].get(); }

}  // namespace gdi
