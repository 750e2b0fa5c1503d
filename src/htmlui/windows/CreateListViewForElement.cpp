/*
 * Turns the attributes of a page element into style bits and creates a list-view control with
 * them. StylesOf scans four name tables, two for the normal style and two for the extended one,
 * and the results are joined with fixed bits. The control is created first, then given its
 * list-view extended styles by message, and its handle goes back to the engine in the record.
 */
#include "htmlui/windows/CreateListViewForElement.h"

#include <span>

#include "comctl/ListView.h"
#include "hlengine/DomElement.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWnd.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// One attribute name and the bits it adds; the tables are plain lists, so a new style needs only a
// new row.
struct StyleName {
  const char* name;
  DWORD bits;
};

// Present whatever the element says; attributes can add bits but not take these away.
constexpr DWORD kBaseWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
constexpr int kInitialWidth = 50;

// Some rows overlap by the Windows definitions: CAPTION is BORDER and DLGFRAME together, GROUP has
// the same bit as MINIMIZEBOX, and TABSTOP the same as MAXIMIZEBOX. OVERLAPPED is zero and adds
// nothing.
constexpr StyleName kWindowStyles[] = {
    {"OVERLAPPED", WS_OVERLAPPED},
    {"POPUP", WS_POPUP},
    {"CHILD", WS_CHILD},
    {"VISIBLE", WS_VISIBLE},
    {"DISABLED", WS_DISABLED},
    {"CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"CLIPCHILDREN", WS_CLIPCHILDREN},
    {"MINIMIZE", WS_MINIMIZE},
    {"MAXIMIZE", WS_MAXIMIZE},
    {"CAPTION", WS_CAPTION},
    {"BORDER", WS_BORDER},
    {"DLGFRAME", WS_DLGFRAME},
    {"VSCROLL", WS_VSCROLL},
    {"HSCROLL", WS_HSCROLL},
    {"SYSMENU", WS_SYSMENU},
    {"THICKFRAME", WS_THICKFRAME},
    {"GROUP", WS_GROUP},
    {"TABSTOP", WS_TABSTOP},
    {"MINIMIZEBOX", WS_MINIMIZEBOX},
    {"MAXIMIZEBOX", WS_MAXIMIZEBOX},
};

// The first four rows are values 0 to 3 of one two-bit view field, not separate flags. LVS_REPORT
// (1) is always added on creation, so ICON (0) still ends up as the report view.
constexpr StyleName kListViewStyles[] = {
    {"ICON", LVS_ICON},
    {"REPORT", LVS_REPORT},
    {"SMALLICON", LVS_SMALLICON},
    {"LIST", LVS_LIST},
    {"SINGLESEL", LVS_SINGLESEL},
    {"SHOWSELALWAYS", LVS_SHOWSELALWAYS},
    {"SORTASCENDING", LVS_SORTASCENDING},
    {"SORTDESCENDING", LVS_SORTDESCENDING},
    {"SHAREIMAGELISTS", LVS_SHAREIMAGELISTS},
    {"NOLABELWRAP", LVS_NOLABELWRAP},
    {"AUTOARRANGE", LVS_AUTOARRANGE},
    {"EDITLABELS", LVS_EDITLABELS},
    {"OWNERDATA", LVS_OWNERDATA},
    {"NOSCROLL", LVS_NOSCROLL},
    {"ALIGNTOP", LVS_ALIGNTOP},
    {"ALIGNLEFT", LVS_ALIGNLEFT},
    {"OWNERDRAWFIXED", LVS_OWNERDRAWFIXED},
    {"NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
    {"NOSORTHEADER", LVS_NOSORTHEADER},
};

// LEFT, LTRREADING and RIGHTSCROLLBAR are zero, the Windows defaults, so these attributes change
// nothing.
constexpr StyleName kExtendedWindowStyles[] = {
    {"DLGMODALFRAME", WS_EX_DLGMODALFRAME},
    {"NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
    {"TOPMOST", WS_EX_TOPMOST},
    {"ACCEPTFILES", WS_EX_ACCEPTFILES},
    {"TRANSPARENT", WS_EX_TRANSPARENT},
    {"MDICHILD", WS_EX_MDICHILD},
    {"TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WINDOWEDGE", WS_EX_WINDOWEDGE},
    {"CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"CONTEXTHELP", WS_EX_CONTEXTHELP},
    {"RIGHT", WS_EX_RIGHT},
    {"LEFT", WS_EX_LEFT},
    {"RTLREADING", WS_EX_RTLREADING},
    {"LTRREADING", WS_EX_LTRREADING},
    {"LEFTSCROLLBAR", WS_EX_LEFTSCROLLBAR},
    {"RIGHTSCROLLBAR", WS_EX_RIGHTSCROLLBAR},
    {"CONTROLPARENT", WS_EX_CONTROLPARENT},
    {"STATICEDGE", WS_EX_STATICEDGE},
    {"APPWINDOW", WS_EX_APPWINDOW},
    {"LAYERED", WS_EX_LAYERED},
    {"NOINHERITLAYOUT", WS_EX_NOINHERITLAYOUT},
    {"LAYOUTRTL", WS_EX_LAYOUTRTL},
    {"NOACTIVATE", WS_EX_NOACTIVATE},
};

// These bits belong to the list view and reach it through LVM_SETEXTENDEDLISTVIEWSTYLE.
constexpr StyleName kExtendedListViewStyles[] = {
    {"GRIDLINES", LVS_EX_GRIDLINES},
    {"SUBITEMIMAGES", LVS_EX_SUBITEMIMAGES},
    {"CHECKBOXES", LVS_EX_CHECKBOXES},
    {"TRACKSELECT", LVS_EX_TRACKSELECT},
    {"HEADERDRAGDROP", LVS_EX_HEADERDRAGDROP},
    {"FULLROWSELECT", LVS_EX_FULLROWSELECT},
    {"ONECLICKACTIVATE", LVS_EX_ONECLICKACTIVATE},
    {"TWOCLICKACTIVATE", LVS_EX_TWOCLICKACTIVATE},
    {"FLATSB", LVS_EX_FLATSB},
    {"REGIONAL", LVS_EX_REGIONAL},
    {"INFOTIP", LVS_EX_INFOTIP},
    {"UNDERLINEHOT", LVS_EX_UNDERLINEHOT},
    {"UNDERLINECOLD", LVS_EX_UNDERLINECOLD},
    {"MULTIWORKAREAS", LVS_EX_MULTIWORKAREAS},
    {"LABELTIP", LVS_EX_LABELTIP},
    {"BORDERSELECT", LVS_EX_BORDERSELECT},
    {"DOUBLEBUFFER", LVS_EX_DOUBLEBUFFER},
    {"HIDELABELS", LVS_EX_HIDELABELS},
    {"SINGLEROW", LVS_EX_SINGLEROW},
    {"SNAPTOGRID", LVS_EX_SNAPTOGRID},
    {"SIMPLESELECT", LVS_EX_SIMPLESELECT},
};

// Only the presence of an attribute counts, not its value: GRIDLINES="0" sets the bit just as an
// empty GRIDLINES does. With no matching attribute the result is 0.
DWORD StylesOf(const htmlayout::dom::element& element, std::span<const StyleName> table) {
  DWORD styles = 0;
  for (const StyleName& style : table) {
    if (element.get_attribute(style.name) != nullptr) {
      styles |= style.bits;
    }
  }
  return styles;
}

}  // namespace

// The window's and the list view's extended styles go into one value, and the list view takes that value
// as its own extended style too, so GRIDLINES also gives the window WS_EX_DLGMODALFRAME (same bit).
CWnd* CreateListViewForElement(HWND parent, NMHL_CREATE_CONTROL& record, UINT controlId) {
  const htmlayout::dom::element element(record.helement);
  const DWORD style =
      kBaseWindowStyle | StylesOf(element, kWindowStyles) | StylesOf(element, kListViewStyles) | LVS_REPORT;
  DWORD extended = StylesOf(element, kExtendedWindowStyles) | StylesOf(element, kExtendedListViewStyles);
  // The language of the interface decides here, so the control is mirrored even when the element
  // has no LAYOUTRTL attribute.
  if (htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId())) {
    extended |= WS_EX_LAYOUTRTL;
  }
  // WS_EX_STATICEDGE is added for the window alone and stays out of the value sent to the list
  // view below. For a child window the menu parameter carries the control id, and the record's
  // address is passed along as the creation parameter.
  HWND control = CreateWindowExW(extended | WS_EX_STATICEDGE, WC_LISTVIEWW, u"", style, 0, 0, kInitialWidth, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), nullptr, &record);
  if (control == nullptr) {
    // LOAD_DISCARD is 1, a mark in the handle field rather than a window, so the field must not be
    // used as a handle after a null answer.
    record.outControlHwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(LOAD_DISCARD));
    return nullptr;
  }
  // The first value is the mask of bits to change, the second their new state; passing the same
  // value for both switches on exactly the requested bits.
  SendMessageW(control, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  record.outControlHwnd = control;
  // In MFC, FromHandle makes a temporary object for a handle that has no permanent one, so the
  // pointer is for immediate use and not for keeping.
  return CWnd::FromHandle(control);
}
