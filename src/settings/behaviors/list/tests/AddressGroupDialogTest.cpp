// The packet-rule list edits the address group of its drop-down in the address-group dialog.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "ListPage.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/PackedModules.h"
#include "mfc/DialogInitHook.h"
#include "settings/behaviors/list/ZmBehav_PropertyListFWPacketRules.h"

namespace {

// What the dialog was opened with, as it showed.
struct ShownDialog {
  std::u16string firstParam;
  std::u16string secondParam;
  bool gathersValuesOnOk = false;
};

class AddressGroupDialogTest : public adaptertest::AdapterTest {
 protected:
  AddressGroupDialogTest() {
    // The dialog runs on its packed page, as in the program: a dialog without its page never shows.
    EXPECT_TRUE(htmlui::testing::LoadPackedModules(ZM_COMMON_MODULE, ZM_LANGUAGE_MODULE));
    window_ = std::make_unique<hlengine::testing::EngineWindow>();
    window_->Load(listtest::FixtureHtml("fw_rules.htm"));
    Find(u"list").attach_event_handler(&htmlayout::event_handler::element_proc, &list_,
                                       ZmBehav_PropertyList::kListEvents);
  }
  ~AddressGroupDialogTest() override {
    Find(u"list").detach_event_handler(&htmlayout::event_handler::element_proc, &list_);
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
  }

  std::u16string Group() const { return htmlui::ValueText(Find(u"group").get_value().raw()); }

  // Runs the command while the dialog, once shown, takes the typed group and is confirmed or cancelled.
  ShownDialog DefineGroup(std::u16string_view typed, bool confirm) {
    ShownDialog shown;
    mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [&](CDialog& dialog) {
      auto& page = dynamic_cast<ZmHtm_Dialog&>(dialog);
      shown.firstParam = page.InitPageParam1();
      shown.secondParam = page.InitPageParam2();
      shown.gathersValuesOnOk = page.gatherValuesOnOk;
      // What the dialog's "ok" gathers from its page: the group as the user left it.
      if (confirm) {
        page.Values()[u"addresses_list"] = json::value(std::u16string(typed));
      }
      page.EndDialog(confirm ? IDOK : IDCANCEL);
    });
    EXPECT_TRUE(list_.OnCommand(u"define_address_group", Find(u"list"), nullptr));
    EXPECT_EQ(hook.Runs(), 1);
    return shown;
  }

  ZmBehav_PropertyListFWPacketRules list_{*app_};
};

TEST_F(AddressGroupDialogTest, TheDialogOpensOnTheGroupAndGivesBackWhatItWasLeftWith) {
  Find(u"group").set_value(json::value(std::u16string(u"10.0.0.1-10.0.0.9")));
  const ShownDialog shown = DefineGroup(u"10.0.0.1-10.0.0.9,10.0.1.1", true);
  EXPECT_EQ(shown.firstParam, u"10.0.0.1-10.0.0.9");
  EXPECT_EQ(shown.secondParam, u"");
  EXPECT_TRUE(shown.gathersValuesOnOk);
  EXPECT_EQ(Group(), u"10.0.0.1-10.0.0.9,10.0.1.1");
}

TEST_F(AddressGroupDialogTest, ACancelledDialogStillGivesTheGroupWhatItKept) {
  Find(u"group").set_value(json::value(std::u16string(u"10.0.0.1")));
  DefineGroup(u"10.0.0.2", false);
  // Nothing was gathered: the drop-down takes the dialog's empty value, as the command always copies it.
  EXPECT_EQ(Group(), u"");
}

TEST_F(AddressGroupDialogTest, WithoutAPopupDropDownNoDialogOpens) {
  Find(u"group").remove_attribute("has_popup");
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  EXPECT_TRUE(list_.OnCommand(u"define_address_group", Find(u"list"), nullptr));
  EXPECT_EQ(hook.Runs(), 0);
}

// The list hears a command by the id of the element clicked: the shipped page's button reaches it.
TEST_F(AddressGroupDialogTest, TheShippedPagesButtonOpensTheDialog) {
  const ResLoader page(u"res:settings_firewall", 0, nullptr);
  ASSERT_TRUE(page.HasContent());
  window_->Load(page.ContentText());
  ZmBehav_PropertyListFWPacketRules rules{*app_};
  htmlayout::dom::element list(window_->Find(u"#packet_rules"));
  list.attach_event_handler(&htmlayout::event_handler::element_proc, &rules, ZmBehav_PropertyList::kListEvents);
  mfc::testing::DialogInitHook hook(htmlui::kHtmlDialogTemplate, [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
  hlengine::testing::Click(window_->Find(u"#packet_rules widget[type=button]"));
  EXPECT_EQ(hook.Runs(), 1);
  list.detach_event_handler(&htmlayout::event_handler::element_proc, &rules);
}

}  // namespace
