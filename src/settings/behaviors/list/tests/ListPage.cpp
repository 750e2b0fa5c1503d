/*
 * Loads a fixture page into an engine window, runs a property list on its list element, and lets
 * tests act on it through value calls, focus and keys. Values travel through the same behavior
 * methods a host would call, while rows are read back cell by cell from the table. The page must
 * be loaded before any handler is attached, since the handlers sit on its elements. Change notices
 * are posted rather than sent, so the message queue has to be served before their count means
 * anything.
 */
#include "ListPage.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hlengine/Value.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/elements/ValueText.h"
#include "win32/testing/MessagePump.h"

namespace listtest {

std::string FixtureHtml(std::string_view fixture) {
  std::ifstream file(std::filesystem::path(ZM_LIST_PAGES) / fixture);
  // This check doesn't stop the test: a fixture that can't be opened is reported by name and an
  // empty page is returned.
  EXPECT_TRUE(file) << fixture;
  std::ostringstream html;
  html << file.rdbuf();
  return html.str();
}

ListPage::ListPage(std::string_view fixture, std::string_view listAttributes) {
  std::string html = FixtureHtml(fixture);
  const std::string marker = "id=\"list\"";
  // The extra attributes are written into the markup before loading, so the list has them from the
  // moment its handler is attached. With "secure_area" the tag reads id="list" secure_area.
  if (const size_t at = html.find(marker); at != std::string::npos && !listAttributes.empty()) {
    html.insert(at + marker.size(), " " + std::string(listAttributes));
  }
  window_.Load(html);
  notices_.Watch(window_.Root());
  List().attach_event_handler(&htmlayout::event_handler::element_proc, &list_, ZmBehav_PropertyList::kListEvents);
}

void ChangeNotices::Watch(HELEMENT root) {
  htmlayout::dom::element(root).attach_event_handler(&htmlayout::event_handler::element_proc, this,
                                                     HANDLE_BEHAVIOR_EVENT);
}

BOOL ChangeNotices::handle_event(HELEMENT, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kValueChangedEvent) {
    ++count_;
  }
  // The event is only counted; FALSE leaves it unhandled for others.
  return FALSE;
}

int ChangeNotices::Take() {
  win32::testing::DispatchPending();
  const int count = count_;
  // Starting again from zero makes each call report only what came since the one before.
  count_ = 0;
  return count;
}

htmlayout::dom::element ListPage::Find(std::u16string_view id) const {
  return htmlayout::dom::element(window_.Find(u"#" + std::u16string(id)));
}

htmlayout::dom::element ListPage::Editor(UINT row, size_t k) const {
  const std::vector<htmlayout::dom::element> values =
      const_cast<ZmBehav_PropertyList&>(list_).CollectValueElements(Row(row));
  // An index past the last value element gives an invalid element instead of reading beyond the
  // vector.
  return k < values.size() ? values[k] : htmlayout::dom::element();
}

std::u16string ListPage::GetValue() {
  VALUE_PARAMS params;
  params.methodID = GET_VALUE;
  const bool answered = List().call_behavior_method(&params);
  // The answer is taken out before the parameter is cleared.
  const json::value answer = json::value::from(params.val);
  ValueClear(&params.val);
  return answered ? answer.get_string() : u"(unanswered)";
}

void ListPage::SetValue(std::u16string_view text) {
  VALUE_PARAMS params;
  params.methodID = SET_VALUE;
  const json::value value(text);
  // The parameter gets a copy of its own, which is cleared below, while `value` releases its own.
  ValueCopy(&params.val, &value.raw());
  EXPECT_TRUE(List().call_behavior_method(&params));
  ValueClear(&params.val);
}

Rows ListPage::DataRows() {
  Rows rows;
  const htmlayout::dom::element table = Table();
  const htmlayout::dom::element templateRow = table.find_first(u"tr[template]");
  // Starts right behind the template, so the rows above it stay out; the empty new row at the end
  // is included.
  for (UINT i = templateRow.index() + 1; i < table.children_count(); ++i) {
    std::vector<std::u16string> values;
    for (const htmlayout::dom::element& he : list_.CollectValueElements(table.child(i))) {
      values.push_back(ZmBehav_PropertyList::GetCellValue(he));
    }
    rows.push_back(values);
  }
  return rows;
}

void ListPage::Focus(UINT row, size_t k) { hlengine::testing::Focus(Editor(row, k)); }

void ListPage::Type(UINT row, size_t k, std::u16string_view text) {
  // Typed text goes to the focused element and is added to what is there: "c" typed into "b" gives
  // "bc".
  Focus(row, k);
  hlengine::testing::TypeText(window_.Hwnd(), text);
}

bool ListPage::Press(UINT key, UINT keyStates) { return hlengine::testing::KeyPress(window_.Hwnd(), key, keyStates); }

int ListPage::TakeChangeNotices() { return notices_.Take(); }

}  // namespace listtest
