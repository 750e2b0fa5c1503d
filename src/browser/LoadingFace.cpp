#include "browser/LoadingFace.h"

#include "browser/CefWindowOwner.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

namespace {

// The loading page's words and its style sheet's measures: the message block 40 pixels from the top, a title of
// 17 pixels in the link blue, then, after the paragraphs' margin, a line of 13 pixels in the text grey.
constexpr char16_t kTitle[] = u"Loading...";
constexpr char16_t kLine[] = u"Please wait a moment.";
constexpr int kMessageTop = 40;
constexpr int kTitleHeight = 17;
constexpr int kTitleLine = 20;
constexpr int kParagraphGap = 13;
constexpr int kLineHeight = 13;
constexpr COLORREF kTitleColour = RGB(0x1a, 0x5a, 0x96);
constexpr COLORREF kLineColour = RGB(0x4a, 0x4a, 0x4a);

void DrawCentredLine(HDC dc, const char16_t* text, int pixelHeight, COLORREF colour, RECT line) {
  const HFONT font = CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Segoe UI");
  const HGDIOBJ previous = SelectObject(dc, font);
  SetTextColor(dc, colour);
  DrawTextW(dc, text, -1, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
  DeleteObject(font);
}

}  // namespace

void PaintLoadingFace(HDC dc, const RECT& client) {
  const HBRUSH background = CreateSolidBrush(kBrowserBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const int titleTop = client.top + kMessageTop;
  DrawCentredLine(dc, kTitle, kTitleHeight, kTitleColour,
                  RECT{client.left, titleTop, client.right, titleTop + kTitleLine});
  const int lineTop = titleTop + kTitleLine + kParagraphGap;
  DrawCentredLine(dc, kLine, kLineHeight, kLineColour, RECT{client.left, lineTop, client.right, lineTop + kTitleLine});
  SetBkMode(dc, previousMode);
}
