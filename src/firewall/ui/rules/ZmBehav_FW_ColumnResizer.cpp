#include "firewall/ui/rules/ZmBehav_FW_ColumnResizer.h"

#include <string>

#include "crt/CaseFold.h"
#include "crt/Format.h"
#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "htmlui/elements/ElementHelpers.h"

namespace {

using htmlayout::dom::element;

// The name column starts after the row's caption arrow and level control, which take this much of the
// header column.
constexpr int kColumnPadding = 63;

}  // namespace

void ZmBehav_FW_ColumnResizer::handle_size(HELEMENT he) {
  const element header(he);
  element list = GetElementByIdInSameWindow(header, u"tree_list");
  RECT box{};
  HTMLayoutGetElementLocation(he, &box, ROOT_RELATIVE | BORDER_BOX);
  const char16_t* id = header.get_attribute("id");
  if (id != nullptr && crt::EqualsIgnoreAsciiCase(id, u"first_col") && list.is_valid()) {
    const std::u16string width = crt::FormatW(u"%dpx", static_cast<int>(box.right - box.left) - kColumnPadding);
    for (element name : list.find_all(u".app_name")) {
      name.set_style_attribute("width", width.c_str());
      name.update();
    }
  }
  if (list.is_valid()) {
    list.update();
  }
}
