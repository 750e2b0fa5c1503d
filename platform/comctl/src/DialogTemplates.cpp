/*
 * Keeps dialog templates by module and id, and turns their dialog units into pixels, frames and
 * child windows. The font comes first: CreateDialogFont makes it, DialogBaseUnits measures it, and
 * DialogFrameRect and CreateDialogItems scale by the result. Frame and items must get the same
 * base units, or the controls will not fit the frame. MapDialogRect repeats the scaling later with
 * the font the dialog reports.
 */
#include "comctl/DialogTemplates.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "gdi/Gdi.h"
#include "gdi/Text.h"
#include "win32/Display.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace comctl {
namespace {

// The text the home platform averages character widths over.
constexpr std::u16string_view kAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::mutex g_mutex;
std::map<std::pair<HINSTANCE, UINT>, DialogTemplate> g_templates;

// value × numerator ÷ denominator, rounded half away from zero, as the home platform scales units.
LONG Scale(LONG value, LONG numerator, LONG denominator) {
  // Widened to 64 bits so that the product cannot overflow a LONG.
  const long long product = static_cast<long long>(value) * numerator;
  // Half the denominator, added away from zero: 7 × 6 ÷ 4 is 10.5 and gives 44 / 4 = 11, while -7
  // gives -11. The denominator must be positive.
  const long long half = denominator / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height: with base units of 8 by 16, ten units make 20 pixels either way. Each edge is rounded by
// itself, so equal widths in units may differ by a pixel.
RECT ToPixels(const RECT& units, SIZE baseUnits) {
  return RECT{Scale(units.left, baseUnits.cx, 4), Scale(units.top, baseUnits.cy, 8),
              Scale(units.right, baseUnits.cx, 4), Scale(units.bottom, baseUnits.cy, 8)};
}

// The work area of the owner's monitor, as DS_CENTER asks (the primary monitor's without an owner).
RECT CentringArea(HWND owner) {
  MONITORINFO monitor;
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    return monitor.rcWork;
  }
  // Without monitor data the whole primary screen serves as the area.
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

// A template already stored under the same module and id is replaced.
void RegisterDialogTemplate(HINSTANCE module, UINT id, DialogTemplate dialog) {
  std::lock_guard lock(g_mutex);
  g_templates.insert_or_assign(std::pair(module, id), std::move(dialog));
}

void UnregisterDialogTemplate(HINSTANCE module, UINT id) {
  std::lock_guard lock(g_mutex);
  g_templates.erase(std::pair(module, id));
}

// Returns a copy, which stays valid after the lock is released and the template is unregistered.
std::optional<DialogTemplate> FindDialogTemplate(HINSTANCE module, UINT id) {
  std::lock_guard lock(g_mutex);
  auto found = g_templates.find(std::pair(module, id));
  if (found == g_templates.end()) {
    return std::nullopt;
  }
  return found->second;
}

// Returns null when the template names no face; DialogBaseUnits then measures the system font. The
// caller owns a font that is returned.
HFONT CreateDialogFont(const DialogTemplate& dialog) {
  if (dialog.fontFace.empty()) {
    return nullptr;
  }
  LOGFONTW font;
  HDC screen = GetDC(nullptr);
  // A negative height asks for the character height without internal leading. 8 points at 96 dots
  // per inch give 768 / 72, rounded to 11, so -11.
  font.lfHeight = -std::abs(Scale(dialog.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // A longer face name is cut, leaving the array's last element for the terminator.
  std::u16string_view(dialog.fontFace).substr(0, LF_FACESIZE - 1).copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

SIZE DialogBaseUnits(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW metrics;
  SIZE extent{};
  GetTextMetricsW(screen, &metrics);
  GetTextExtentPoint32W(screen, kAlphabet.data(), static_cast<int>(kAlphabet.size()), &extent);
  // The context gets its previous font back before it is released, so the dialog's font is not
  // left selected in it.
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  const LONG letters = static_cast<LONG>(kAlphabet.size());
  // The average letter width, rounded: dividing by 26 gives twice the average over 52 letters, and
  // adding 1 before halving rounds it. An extent of 390 gives 15, then 16 / 2 = 8.
  return SIZE{(extent.cx / (letters / 2) + 1) / 2, metrics.tmHeight};
}

RECT DialogFrameRect(const DialogTemplate& dialog, SIZE baseUnits, HWND owner) {
  RECT frame = ToPixels(dialog.rect, baseUnits);
  // Centring replaces the template's position and keeps its size: a width of 400 in an area from 0
  // to 1920 puts the left edge at 760.
  if (dialog.style & DS_CENTER) {
    const RECT area = CentringArea(owner);
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    frame.left = area.left + (area.right - area.left - width) / 2;
    frame.top = area.top + (area.bottom - area.top - height) / 2;
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
  }
  return frame;
}

// Stops at the first control that cannot be created and returns FALSE; those made before it remain
// children of the dialog.
BOOL CreateDialogItems(HWND dialog, const DialogTemplate& description, SIZE baseUnits, HFONT font) {
  for (const auto& item : description.items) {
    const RECT rect = ToPixels(item.rect, baseUnits);
    // For a child window the menu argument carries the control's id.
    HWND control = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                   rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr, nullptr);
    if (control == nullptr) {
      return FALSE;
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return TRUE;
}

}  // namespace comctl

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!IsWindow(dialog) || rect == nullptr) {
    return FALSE;
  }
  // Asks the dialog for its font, so the result matches its layout; a null answer means the system
  // font.
  const SIZE units = comctl::DialogBaseUnits(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  *rect = comctl::ToPixels(*rect, units);
  return TRUE;
}
