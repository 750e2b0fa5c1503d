/*
 * Builds the window, rows and pixel readers that the tree-list tests work with. ListHost sets up
 * the program module, a parent and a list, and gives each row it adds the same Watch, to which the
 * row reports when it is destroyed. The list, the parent and the rows note their calls in plain
 * vectors that a test compares afterwards. WindowPicture reads the pixels of a window's composed
 * picture, while TextCanvas reads those of a memory context that a test draws on directly.
 */
#include "TreeListTesting.h"

#include <cstring>
#include <filesystem>

#include "crt/Utf.h"
#include "gdi/FontFaces.h"
#include "gdi/WindowPictures.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace treelisttest {

TestRow::TestRow(std::vector<std::u16string> texts, int icon, Watch* watch)
    : CTLItem(icon), texts(std::move(texts)), watch_(watch) {}

TestRow::~TestRow() {
  if (watch_ == nullptr) {
    return;
  }
  ++watch_->destroyed;
  // The system's wait cursor is a shared resource with one handle, so comparing handles is enough.
  watch_->waitCursorShown.push_back(GetCursor() == LoadCursorW(nullptr, IDC_WAIT));
  // Without a list only the cursor is noted, so the two vectors can differ in length.
  if (watch_->list != nullptr) {
    watch_->redrawSuspended.push_back(watch_->list->redrawSuspended);
  }
}

LPCTSTR TestRow::GetText(int column) const {
  // The sign is tested before the cast, which would turn −1 into a huge index. The returned
  // pointer is good until the row's texts change.
  return column >= 0 && static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)].c_str()
                                                                   : nullptr;
}

LPCTSTR TestRow::GetKey() const { return GetText(0); }

// Only records the rectangle and paints nothing, so the first column's text leaves no pixels in
// the pictures.
void TestRow::Draw(CDC*, const RECT& labelRect) { drawnLabels.push_back(labelRect); }

void TestTreeList::OnSelChanged(HTREEITEM item) { log.push_back("selected " + NameOf(item)); }

void TestTreeList::OnItemToggled(HTREEITEM item) { log.push_back("toggled " + NameOf(item)); }

LRESULT TestTreeList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETREDRAW) {
    // Logged before the base class acts, so the switch stands ahead of any hook the call sets off.
    log.push_back(wParam ? "redraw on" : "redraw off");
  }
  return CSkinTreeListCtrl::WindowProc(message, wParam, lParam);
}

std::string TestTreeList::NameOf(HTREEITEM item) const {
  // A missing item, row or text gives "none", whereas an empty text gives an empty name.
  const CTLItem* row = item != nullptr ? GetRow(item) : nullptr;
  return row != nullptr && row->GetText(0) != nullptr ? crt::Utf16ToUtf8(row->GetText(0)) : "none";
}

BOOL RecordingParent::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  codes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
  return CWnd::OnNotify(wParam, lParam, result);
}

ListHost::ListHost() {
  const auto folder = prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  std::filesystem::create_directories(folder);
  // copy_file creates no directories, so the folder has to exist by now; a failed copy throws and
  // ends the test's setup.
  std::filesystem::copy_file(ZM_PROGRAM_MODULE, folder / "zemroui.exe");
  parent.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
  list.LoadBitmaps(140, 139, 138, 137);
  list.Create(kTreeStyle, CRect(0, 0, 300, 120), &parent, kTreeId);
  // Rows destroyed from here on also note the list's redraw state.
  watch.list = &list;
}

// The windows go while all members still exist. `watch` is declared last and so is destroyed
// first, and a row that dies with the list window can still write to it here.
ListHost::~ListHost() {
  list.DestroyWindow();
  parent.DestroyWindow();
  win32::testing::DiscardPending();
}

void ListHost::AddHeader(const std::vector<int>& widths, const std::vector<int>& formats) {
  CSkinHeaderCtrl& header = list.Header();
  header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(0, 0, 1, 24), &parent, kHeaderId);
  for (size_t column = 0; column < widths.size(); ++column) {
    HDITEMW item{.mask = HDI_WIDTH | HDI_FORMAT,
                 .cxy = widths[column],
                 .fmt = column < formats.size() ? formats[column] : HDF_STRING};
    header.InsertItem(static_cast<int>(column), &item);
  }
  header.columnCount = static_cast<int>(widths.size());
  header.ComputeTotalWidth();
}

HTREEITEM ListHost::Add(std::vector<std::u16string> texts, HTREEITEM parentItem, int icon) {
  // A copy, because `texts` is moved into the row in the same call that passes the label.
  const std::u16string label = texts.empty() ? u"" : texts[0];
  return list.InsertItem(label.c_str(), 0, parentItem, TVI_LAST, new TestRow(std::move(texts), icon, &watch));
}

WindowPicture::WindowPicture(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are the size.
  width_ = client.right;
  height_ = client.bottom;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cairo_t* cairo = cairo_create(surface_);
  gdi::ComposeWindowPicture(cairo, window);
  cairo_destroy(cairo);
  // Cairo asks for a flush before the surface's memory is read directly, as Pixel does.
  cairo_surface_flush(surface_);
}

WindowPicture::~WindowPicture() { cairo_surface_destroy(surface_); }

COLORREF WindowPicture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    // CLR_INVALID equals no RGB value, so Row shows pixels outside the window as ".".
    return CLR_INVALID;
  }
  // Lines are a stride apart, which cairo may make longer than 4 × width.
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  uint32_t argb = 0;
  std::memcpy(&argb, row + 4 * x, sizeof argb);
  // ARGB32 has red above blue and COLORREF the reverse: 0xFFFFDA97 becomes RGB(255, 218, 151).
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

std::string WindowPicture::Row(int y, int x, int count, COLORREF colour) const {
  std::string row;
  for (int column = x; column < x + count; ++column) {
    row += Pixel(column, y) == colour ? '#' : '.';
  }
  return row;
}

TextCanvas::TextCanvas(int width, int height) : width_(width) {
  CClientDC screen(nullptr);
  dc.CreateCompatibleDC(&screen);
  bitmap_.CreateCompatibleBitmap(&screen, width, height);
  previousBitmap_ = dc.SelectObject(&bitmap_);
  dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  LOGFONTW face;
  // A negative height asks for the height of the characters rather than of the whole cell.
  face.lfHeight = -10;
  face.lfWidth = 6;
  std::u16string_view(gdi::kTestFaceName).copy(face.lfFaceName, LF_FACESIZE - 1);
  font_.CreateFontIndirect(&face);
  previousFont_ = dc.SelectObject(&font_);
  dc.SetTextColor(kInk);
  dc.SetBkMode(TRANSPARENT);
}

TextCanvas::~TextCanvas() {
  // The font and bitmap members are destroyed before `dc`, so they have to be deselected first.
  dc.SelectObject(previousFont_);
  dc.SelectObject(previousBitmap_);
}

std::string TextCanvas::Row(int y) const {
  std::string row;
  for (int x = 0; x < width_; ++x) {
    // Only the exact ink colour counts; a blended pixel would read as ".".
    row += dc.GetPixel(x, y) == kInk ? '#' : '.';
  }
  return row;
}

}  // namespace treelisttest
