/*
 * Checks a behaviour that edits what is done with a detection as a chain of up to three steps,
 * written as "repair iffailed trezor iffailed delete". The expected result depends on the window
 * around the page, so each test first opens a fixture page wrapped in a window of a given kind.
 * Attaching binds the setting and removes choices the window does not offer; setting a value fills
 * the drop-downs and shows or hides the later steps and hints; getting it joins the steps again.
 * The web shield is the exception, with its text held whole in the first step.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyVirusAction.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "PropertyPage.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/windows/ZmHtm_Base.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

// Identifies the scan task window. The bindings expected below keep the ***TaskGUID***
// placeholder, so this value does not appear in them.
constexpr char16_t kTaskGuid[] = u"{93876F24-B4F5-4dbc-97B9-762CD8066719}";

// The HTML window of the application that carries a fixture page, opened as a settings window of its kind.
class SettingsWindow : public ZmHtm_Base {
 public:
  // The context is set while constructing, so the window already has its kind when the behaviour
  // is first called. The page handle is borrowed from the fixture page.
  SettingsWindow(HWND page, std::u16string_view type, std::u16string_view id) : page_(page) { SetContext(type, id); }
  HWND GetHwnd() const override { return page_; }

 private:
  HWND page_;
};

struct WindowKind {
  const char16_t* type;
  const char16_t* id;
};
constexpr WindowKind kWebShield{u"settings_provider", u"WebShield"};
constexpr WindowKind kEmailShield{u"settings_provider", u"EmailShield"};
constexpr WindowKind kFileShield{u"settings_provider", u"FileSystemShield"};
constexpr WindowKind kScanTask{u"settings_scan", kTaskGuid};

class ZmBehav_PropertyVirusActionTest : public adaptertest::AdapterTest {
 protected:
  ZmBehav_PropertyVirusActionTest() : AdapterTest(false) {}

  ~ZmBehav_PropertyVirusActionTest() override { Close(); }

  // What the page's window still has queued goes before the window does.
  void Close() {
    win32::testing::DiscardPending();
    window_.reset();
    page_.reset();
  }
  // Closes the previous page first, so a test can open several kinds in a loop. The page has to
  // exist before the window, which takes its handle. The same action_ serves one page after
  // another.
  void Open(WindowKind kind, const char* fixture = "virus_action.htm") {
    Close();
    page_ = std::make_unique<PropertyPage>(fixture);
    window_ = std::make_unique<SettingsWindow>(page_->Hwnd(), kind.type, kind.id);
  }
  htmlayout::dom::element Element(std::u16string_view id) const { return page_->Find(id); }
  HELEMENT Control() const { return Element(u"actions"); }
  // The "(none)" text tells a missing attribute from an empty one.
  std::u16string Attribute(std::u16string_view id, const char* name) const {
    const char16_t* value = Element(id).get_attribute(name);
    return value != nullptr ? value : u"(none)";
  }
  bool Hidden(std::u16string_view id) const { return Element(id).get_attribute("hidden") != nullptr; }
  void Put(std::u16string_view id, std::u16string_view text) { Element(id).set_value(json::value(text)); }
  std::u16string Get() { return CallGetValue(action_, Control()); }
  // A failed ASSERT leaves this helper but not the calling test, which goes on to its own checks.
  void Set(std::u16string_view text) { ASSERT_TRUE(CallSetValue(action_, Control(), text)); }
  // The user picks an action in the step's drop-down.
  BOOL Choose(std::u16string_view combo, std::u16string_view action) {
    Put(combo, action);
    BEHAVIOR_EVENT_PARAMS event;
    // The HANDLED bit marks the event as already taken by someone else; the behaviour is still
    // expected to react to it.
    event.cmd = SELECT_SELECTION_CHANGED | HANDLED;
    // The event comes from the popup inside the drop-down, so the behaviour has to work out which
    // step it belongs to.
    event.heTarget = Element(combo).find_first(u"popup");
    return action_.handle_event(Control(), event);
  }
  std::vector<std::u16string> Options() const {
    std::vector<std::u16string> values;
    for (const htmlayout::dom::element& option : Element(u"combo1").find_all(u"option")) {
      values.emplace_back(option.get_attribute("value"));
    }
    return values;
  }
  // Returns those of the four optional elements that are still on the page. The order is that of
  // this list, not of the page, and expected lists must follow it.
  std::vector<std::u16string> PageIds() const {
    std::vector<std::u16string> ids;
    for (const char16_t* id : {u"nextstart", u"property_action", u"action_packer_wholearchive", u"notif"}) {
      if (Element(id).is_valid()) {
        ids.emplace_back(id);
      }
    }
    return ids;
  }

  std::unique_ptr<PropertyPage> page_;
  std::unique_ptr<SettingsWindow> window_;
  ZmBehav_PropertyVirusAction action_;
};

TEST_F(ZmBehav_PropertyVirusActionTest, AttachingBindsTheSettingOfTheWindowAndTheDetectionKind) {
  struct Case {
    WindowKind window;
    const char16_t* type;
    const char16_t* definition;
  };
  // The window gives the prefix and the detection kind gives the rest. An unknown kind such as
  // "worm", or an empty one, leaves the bare prefix. A window with neither type nor id is bound
  // like a scan task.
  const Case cases[] = {
      {kWebShield, u"virus", u"provider_property:***ProviderINI***/Common/VirusAction"},
      {kFileShield, u"pup", u"provider_property:***ProviderINI***/Common/PUPAction"},
      {kEmailShield, u"suspicious", u"provider_property:***ProviderINI***/Common/SuspiciousAction"},
      {kScanTask, u"virus", u"task_property:zemro5/***TaskGUID***/VirusAction"},
      {kScanTask, u"pup", u"task_property:zemro5/***TaskGUID***/PUPAction"},
      {kScanTask, u"suspicious", u"task_property:zemro5/***TaskGUID***/SuspiciousAction"},
      {kScanTask, u"worm", u"task_property:"},
      {kFileShield, u"", u"provider_property:"},
      {{u"", u""}, u"virus", u"task_property:zemro5/***TaskGUID***/VirusAction"},
  };
  for (const Case& c : cases) {
    Open(c.window);
    // The kind must be in place before attaching, since that is when the binding is written.
    Element(u"actions").set_attribute("type", c.type);
    action_.attached(Control());
    EXPECT_EQ(Attribute(u"actions", "RW"), c.definition)
        << crt::Utf16ToUtf8(c.window.id) << " " << crt::Utf16ToUtf8(c.type);
  }
}

TEST_F(ZmBehav_PropertyVirusActionTest, AnElementWithoutTypeIsNeitherBoundNorPruned) {
  Open(kScanTask);
  action_.attached(Element(u"untyped"));
  EXPECT_EQ(Attribute(u"untyped", "RW"), u"(none)");
  // Seven is the full set of options, so nothing was pruned.
  EXPECT_EQ(Element(u"untyped").find_all(u"option").size(), 7u);
  EXPECT_TRUE(Element(u"notif").is_valid());
}

TEST_F(ZmBehav_PropertyVirusActionTest, AttachingTakesAwayWhatTheWindowCannotDo) {
  struct Case {
    WindowKind window;
    std::vector<std::u16string> options;
    std::vector<std::u16string> ids;
  };
  // "abort" remains for the web shield alone, and "interactive" is dropped for the scan task,
  // which also loses "notif". The e-mail shield has the same options as the file shield but loses
  // "nextstart" and "action_packer_wholearchive".
  const Case cases[] = {
      {kWebShield, {u"abort", u"interactive"}, {u"action_packer_wholearchive", u"notif"}},
      {kEmailShield,
       {u"repair", u"trezor", u"delete", u"nothing", u"fix", u"interactive"},
       {u"property_action", u"notif"}},
      {kFileShield,
       {u"repair", u"trezor", u"delete", u"nothing", u"fix", u"interactive"},
       {u"nextstart", u"property_action", u"action_packer_wholearchive", u"notif"}},
      {kScanTask,
       {u"repair", u"trezor", u"delete", u"nothing", u"fix"},
       {u"nextstart", u"property_action", u"action_packer_wholearchive"}},
  };
  for (const Case& c : cases) {
    Open(c.window);
    action_.attached(Control());
    EXPECT_EQ(Options(), c.options) << crt::Utf16ToUtf8(c.window.id);
    EXPECT_EQ(PageIds(), c.ids) << crt::Utf16ToUtf8(c.window.id);
  }
}

TEST_F(ZmBehav_PropertyVirusActionTest, ReadsTheStepsUpToTheFirstThatIsNoAction) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    const char16_t* third;
    const char16_t* value;
  };
  // Reading stops at the first step that is "nothing" or empty. In the second case the "delete" in
  // step three is therefore ignored and the value is just "repair"; in the last case the first
  // step already ends the chain and the value is empty.
  const Case cases[] = {
      {u"repair", u"trezor", u"delete", u"repair iffailed trezor iffailed delete"},
      {u"repair", u"nothing", u"delete", u"repair"},
      {u"trezor", u"delete", u"", u"trezor iffailed delete"},
      {u"nothing", u"delete", u"fix", u""},
  };
  // One page serves the whole table, because each case overwrites all three drop-downs.
  Open(kScanTask);
  for (const Case& c : cases) {
    Put(u"combo1", c.first);
    Put(u"combo2", c.second);
    Put(u"combo3", c.third);
    EXPECT_EQ(Get(), c.value) << crt::Utf16ToUtf8(c.value);
  }
}

TEST_F(ZmBehav_PropertyVirusActionTest, ApplyingAChainSetsTheStepsAndShowsTheirHints) {
  Open(kScanTask);
  Set(u"repair iffailed trezor iffailed delete");
  EXPECT_EQ(page_->ValueOf(u"combo1"), u"repair");
  EXPECT_EQ(page_->ValueOf(u"combo2"), u"trezor");
  EXPECT_EQ(page_->ValueOf(u"combo3"), u"delete");
  EXPECT_FALSE(Hidden(u"group2"));
  EXPECT_FALSE(Hidden(u"group3"));
  EXPECT_FALSE(Hidden(u"note1_repair"));
  // Hints belong to a step and an action together: "trezor" is chosen in step two, so its hint in
  // step one stays hidden.
  EXPECT_TRUE(Hidden(u"note1_trezor"));
  EXPECT_FALSE(Hidden(u"note2_trezor"));
  EXPECT_FALSE(Hidden(u"note3_delete"));
  EXPECT_EQ(Attribute(u"actions", "dialog"), u"settings_scan");
  // Reading back gives the text that was set, so splitting and joining agree.
  EXPECT_EQ(Get(), u"repair iffailed trezor iffailed delete");
}

TEST_F(ZmBehav_PropertyVirusActionTest, ASingleActionShowsTheSecondStepOnly) {
  Open(kFileShield);
  // Setting three steps first makes the third group visible, so the next call has something to
  // hide.
  Set(u"repair iffailed trezor iffailed delete");
  Set(u"trezor");
  EXPECT_EQ(page_->ValueOf(u"combo1"), u"trezor");
  // A single action still offers a second step, so that the user can extend the chain.
  EXPECT_FALSE(Hidden(u"group2"));
  EXPECT_TRUE(Hidden(u"group3"));
  EXPECT_EQ(Attribute(u"actions", "dialog"), u"settings_provider");

  Set(u"repair iffailed nothing");
  EXPECT_FALSE(Hidden(u"group2"));
  EXPECT_TRUE(Hidden(u"group3")) << "no third step after a second that does nothing";
  Set(u"nothing");
  EXPECT_TRUE(Hidden(u"group2"));
  EXPECT_TRUE(Hidden(u"group3"));
}

TEST_F(ZmBehav_PropertyVirusActionTest, TheWebShieldKeepsItsWholeTextInTheFirstStep) {
  Open(kWebShield, "virus_action_web.htm");
  // The text contains the separator on purpose: it must not be split between the drop-downs here.
  Set(u"block iffailed ask");
  EXPECT_EQ(page_->ValueOf(u"combo1"), u"block iffailed ask");
  EXPECT_EQ(page_->ValueOf(u"combo2"), u"block") << "the later steps are left as they were";
  EXPECT_TRUE(Hidden(u"group2"));
  EXPECT_TRUE(Hidden(u"group3"));
  // The web shield is marked by its window id, where the other kinds tested are marked by their
  // window type.
  EXPECT_EQ(Attribute(u"actions", "dialog"), u"WebShield");
  Put(u"combo1", u"block");
  // The second drop-down still has a value, yet the first one alone makes up the result.
  EXPECT_EQ(Get(), u"block");
}

TEST_F(ZmBehav_PropertyVirusActionTest, ChoosingAStepShowsWhatFollowsIt) {
  Open(kScanTask);
  // With "nothing" in the second step, choosing the first one may open group two but not group
  // three.
  Put(u"combo2", u"nothing");
  Choose(u"combo1", u"repair");
  EXPECT_FALSE(Hidden(u"group2"));
  EXPECT_TRUE(Hidden(u"group3")) << "the second step does nothing yet";
  EXPECT_FALSE(Hidden(u"note1_repair"));
  EXPECT_TRUE(Hidden(u"note1_trezor"));

  // A real action in step two opens step three and moves the hint of step two.
  Choose(u"combo2", u"delete");
  EXPECT_FALSE(Hidden(u"group3"));
  EXPECT_FALSE(Hidden(u"note2_delete"));
  EXPECT_TRUE(Hidden(u"note2_trezor"));

  Choose(u"combo1", u"trezor");
  EXPECT_FALSE(Hidden(u"note1_trezor"));
  EXPECT_TRUE(Hidden(u"note1_repair")) << "one hint at a time";
  // Changing the first step keeps the third in view, because the second still says "delete".
  EXPECT_FALSE(Hidden(u"group3"));
}

TEST_F(ZmBehav_PropertyVirusActionTest, ChoosingNothingFirstHidesTheLaterSteps) {
  Open(kScanTask);
  // All steps are visible before the choice, so hiding them is a real change.
  Set(u"repair iffailed trezor iffailed delete");
  Choose(u"combo1", u"nothing");
  EXPECT_TRUE(Hidden(u"group2"));
  EXPECT_TRUE(Hidden(u"group3"));
  EXPECT_EQ(Get(), u"");
}

TEST_F(ZmBehav_PropertyVirusActionTest, TheWebShieldNeverShowsLaterSteps) {
  // Uses the common page instead of the web shield's own, so the hiding must come from the window
  // kind. Applying and choosing are both exercised.
  Open(kWebShield);
  Set(u"abort");
  Choose(u"combo1", u"interactive");
  EXPECT_TRUE(Hidden(u"group2"));
  EXPECT_TRUE(Hidden(u"group3"));
}

}  // namespace
