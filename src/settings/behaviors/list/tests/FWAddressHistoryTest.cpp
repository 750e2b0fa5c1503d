// The firewall address list keeps the addresses typed into its drop-down between visits of the page.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "ListPage.h"
#include "app/object/tests/AppInterfaces.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/behaviors/list/ListElementHelpers.h"
#include "settings/behaviors/list/ZmBehav_PropertyListFWAddresses.h"

namespace {

using htmlayout::dom::element;

// Every visit builds a new behavior and a new window over the same app_, so an address that shows
// up on a later visit can only have come through the stored string.
class FWAddressHistoryTest : public adaptertest::AdapterTest {
 protected:
  // Needed when a test ends on an open page: the handler has to be detached while both the window
  // and the behavior still exist.
  ~FWAddressHistoryTest() override { Close(); }

  void Visit() {
    list_ = std::make_unique<ZmBehav_PropertyListFWAddresses>(*app_);
    window_ = std::make_unique<hlengine::testing::EngineWindow>();
    window_->Load(listtest::FixtureHtml("fw_addresses.htm"));
    Find(u"list").attach_event_handler(&htmlayout::event_handler::element_proc, list_.get(),
                                       ZmBehav_PropertyList::kListEvents);
  }
  // The page lets the list's handler go and closes.
  void Close() {
    // Tests call this themselves and the destructor calls it again, so the check makes the second
    // run do nothing. The handler is detached first and the window goes before the behavior, which
    // leaves no element pointing at a destroyed handler.
    if (window_ && list_) {
      Find(u"list").detach_event_handler(&htmlayout::event_handler::element_proc, list_.get());
    }
    window_.reset();
    list_.reset();
  }
  void Type(const char16_t* address) {
    element item = element::create("li", address);
    Find(u"addresses").append(item);
    item.set_attribute("val", address);
    // The attribute is a bare marker: Items() asks only whether it is present, so its empty text
    // still yields a "+".
    item.set_attribute("user_typed", u"");
  }
  // The drop-down's items as "val", with a "+" for the user's.
  std::vector<std::u16string> Items() const {
    std::vector<std::u16string> items;
    const element addresses = Find(u"addresses");
    for (const element& item : addresses.find_all(u"li")) {
      items.push_back(listhelpers::Attribute(item, "val") + (listhelpers::Has(item, "user_typed") ? u"+" : u""));
    }
    return items;
  }
  std::u16string Stored() const {
    std::u16string text(4000, u'\0');
    if (apptest::Context(*app_).Core()->GetUIString(ZmBehav_PropertyListFWAddresses::kHistoryName, text.data(), 4000) !=
        0) {
      // A refused read gets its own text, so it can't be mistaken for a history stored as empty.
      return u"<none>";
    }
    // Going through c_str() cuts the result at the first null; returning the buffer itself would
    // compare all 4000 units.
    return text.c_str();
  }

  std::unique_ptr<ZmBehav_PropertyListFWAddresses> list_;
};

TEST_F(FWAddressHistoryTest, TypedAddressesAreStoredAndComeBackAfterTheLastGroupOnEveryVisit) {
  Visit();
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"any", u"lan", u"10.9.9.9"})) << "nothing stored yet";
  Type(u"10.0.0.1");
  Type(u"10.0.0.2");
  Close();
  EXPECT_EQ(Stored(), u"10.0.0.1;10.0.0.2;");

  Visit();
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"any", u"lan", u"10.0.0.1+", u"10.0.0.2+", u"10.9.9.9"}));
  Close();
  EXPECT_EQ(Stored(), u"10.0.0.1;10.0.0.2;") << "both survive a visit without typing";
}

TEST_F(FWAddressHistoryTest, AnEngineErrorLeavesThePagesOwnItems) {
  ASSERT_EQ(apptest::Context(*app_).Core()->SetUIString(ZmBehav_PropertyListFWAddresses::kHistoryName, u"10.0.0.1;"),
            0u);
  InjectFailure("GetUIString", 5);
  Visit();
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"any", u"lan", u"10.9.9.9"}));
}

}  // namespace
