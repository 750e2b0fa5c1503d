#pragma once

// A fixture page whose list is run by one of the property lists with a text format or commands of its own.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "ListPage.h"
#include "app/base/testing/OfflineContext.h"
#include "hlengine/Value.h"
#include "hlengine/testing/EngineWindow.h"

namespace listtest {

template <typename Behavior>
class OwnFormatPage {
 public:
  explicit OwnFormatPage(std::string_view fixture) {
    window_.Load(FixtureHtml(fixture));
    List().attach_event_handler(&htmlayout::event_handler::element_proc, &list_, ZmBehav_PropertyList::kListEvents);
  }

  htmlayout::dom::element Find(std::u16string_view id) const {
    return htmlayout::dom::element(window_.Find(u"#" + std::u16string(id)));
  }
  htmlayout::dom::element List() const { return Find(u"list"); }
  htmlayout::dom::element Table() const { return Find(u"table"); }
  Behavior& Behaviour() { return list_; }
  HWND Hwnd() const { return window_.Hwnd(); }

  std::u16string GetValue() {
    VALUE_PARAMS params;
    params.methodID = GET_VALUE;
    const bool answered = List().call_behavior_method(&params);
    const json::value answer = json::value::from(params.val);
    ValueClear(&params.val);
    return answered ? answer.get_string() : u"(unanswered)";
  }
  void SetValue(std::u16string_view text) {
    VALUE_PARAMS params;
    params.methodID = SET_VALUE;
    const json::value value(text);
    ValueCopy(&params.val, &value.raw());
    EXPECT_TRUE(List().call_behavior_method(&params));
    ValueClear(&params.val);
  }
  // Every row after the template as the values of its value elements.
  Rows DataRows() {
    Rows rows;
    const htmlayout::dom::element table = Table();
    const htmlayout::dom::element templateRow = table.find_first(u"tr[template]");
    for (UINT i = templateRow.index() + 1; i < table.children_count(); ++i) {
      std::vector<std::u16string> values;
      for (const htmlayout::dom::element& he : list_.CollectValueElements(table.child(i))) {
        values.push_back(ZmBehav_PropertyList::GetCellValue(he));
      }
      rows.push_back(values);
    }
    return rows;
  }

 private:
  apptest::OfflineContext application_;
  // Made before the window and gone after it, as the page lets its handlers go when it closes.
  Behavior list_{application_};
  hlengine::testing::EngineWindow window_;
};

}  // namespace listtest
