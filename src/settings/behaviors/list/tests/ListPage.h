#pragma once

// A property-list fixture page in an engine window, with the calls the settings adapters and the user make
// on its list, and the rows read back as the values of their value elements.

#include <string>
#include <string_view>
#include <vector>

#include "app/base/testing/OfflineContext.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/EngineWindow.h"
#include "settings/behaviors/list/ZmBehav_PropertyList.h"

namespace listtest {

using Rows = std::vector<std::vector<std::u16string>>;

// The fixture's markup from the pages folder.
std::string FixtureHtml(std::string_view fixture);

// Hears the change notices the page's lists post, as the hosting window would.
class ChangeNotices : public htmlayout::event_handler {
 public:
  ChangeNotices() : htmlayout::event_handler(HANDLE_BEHAVIOR_EVENT) {}
  void Watch(HELEMENT root);
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // The notices posted since the last call (the queue is served first).
  int Take();

 private:
  int count_ = 0;
};

class ListPage {
 public:
  explicit ListPage(std::string_view fixture, std::string_view listAttributes = {});

  htmlayout::dom::element Find(std::u16string_view id) const;
  htmlayout::dom::element List() const { return Find(u"list"); }
  htmlayout::dom::element Table() const { return Find(u"table"); }
  htmlayout::dom::element Row(UINT index) const { return Table().child(index); }
  // The value element `k` of the row.
  htmlayout::dom::element Editor(UINT row, size_t k) const;
  ZmBehav_PropertyList& Behavior() { return list_; }

  // GET_VALUE, or "(unanswered)" when the call was declined.
  std::u16string GetValue();
  void SetValue(std::u16string_view text);
  // Every row after the template as the values of its value elements.
  Rows DataRows();
  UINT RowCount() const { return Table().children_count(); }

  // The user types into the value element `k` of the row: its text changes and the change event runs.
  void Type(UINT row, size_t k, std::u16string_view text);
  void Focus(UINT row, size_t k);
  // Key-down of the key on the list, as the window routes it: true when the list handled it.
  bool Press(UINT key, UINT keyStates = 0);
  // The event 517 the list posted since the last call (the queue is emptied).
  int TakeChangeNotices();

 private:
  apptest::OfflineContext application_;
  // Made before the window and gone after it, as the page lets its handlers go when it closes.
  ZmBehav_PropertyList list_{application_};
  ChangeNotices notices_;
  hlengine::testing::EngineWindow window_;
};

}  // namespace listtest
