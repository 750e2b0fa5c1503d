#pragma once

// What the grid tests share: an application that keeps named UI values as the running one does, the
// fixture pages, and a look at rows by id.

#include <map>
#include <string>
#include <vector>

#include "htmlui/testing/RecordingApp.h"

namespace behaviors::testing {

class UiValueApp : public htmlui::testing::RecordingApp {
 public:
  int SaveUiValue(LPCWSTR name, const void* data, DWORD size) override;
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override;

  std::map<std::u16string, std::vector<BYTE>> values;
};

// A sortable, resizable "multiple" table with two header rows and a hidden row, in a parent that names it.
inline constexpr const char* kMultipleGridPage =
    "<html><body><div id='files'>"
    "<table id='grid' fixedrows='2' sortable resizable multiple notify_parent_wnd tabindex='0' "
    "style='behavior: ZmBehav_Grid'>"
    "<tr><th style='width: 80px'>Name</th><th current style='width: 60px'>Size</th><th>Kind</th></tr>"
    "<tr><th>-</th><th>-</th><th>-</th></tr>"
    "<tr id='r0'><td>beta</td><td>2</td><td><button id='b0' type='checkbox' style='behavior: checkbox'/></td></tr>"
    "<tr id='r1'><td>Alpha</td><td>1</td><td><button id='b1' type='checkbox' style='behavior: checkbox'/></td></tr>"
    "<tr id='r2' hidden><td>gamma</td><td>5</td><td>c</td></tr>"
    "<tr id='r3'><td>alpha</td><td>3</td><td><button id='b3' type='checkbox' style='behavior: checkbox'/></td></tr>"
    "<tr id='r4'><td>delta</td><td>4</td><td>d</td></tr>"
    "</table></div></body></html>";

// A single-selection table without header rows.
inline constexpr const char* kSingleGridPage =
    "<html><body><div id='single'><table id='grid' notify_parent_wnd tabindex='0' style='behavior: ZmBehav_Grid'>"
    "<tr id='r0'><td>one</td></tr><tr id='r1'><td>two</td></tr><tr id='r2'><td>three</td></tr>"
    "</table></div></body></html>";

// A virtual grid in a viewport of 221 pixels: a header row and rows of 20 pixels (a pitch of 19), so ten
// rows fit. Its rows hold two buttons each after the two text cells.
inline constexpr const char* kVirtualGridPage =
    "<html><head><style>table { border-spacing: 0 } td, th { height: 20px; padding: 0; margin: 0; border: 0 }"
    " button { height: 12px; padding: 0; margin: 0; border: 0; font-size: 8px }"
    "</style></head><body>"
    "<div id='view' style='behavior: ZmBehav_V_Grid; height: 221px; overflow: hidden'>"
    "<table id='grid' fixedrows='1' sortable multiple notify_parent_wnd tabindex='0'>"
    "<tr><th>Name</th><th>Size</th><th>Act</th></tr>"
    "<tr><td>x</td><td>y</td><td><button class='a'>a</button><button class='b'>b</button></td></tr>"
    "</table><widget id='bar' type='vscrollbar'/></div></body></html>";

}  // namespace behaviors::testing
