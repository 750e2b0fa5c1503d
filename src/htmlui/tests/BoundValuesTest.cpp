/*
 * Shows small HTML pages in a test window and checks how elements carrying an RW attribute
 * exchange their values with the settings. The usual path is to write a setting or script a
 * failure, call Show, run a load or save method on one element or a subtree, and compare the
 * returned code, the element's value and the stored setting. The fixture's factory_ sits between
 * both sides: it records the adapters it makes in creations and fails the operations named in
 * failures. The last test follows a second store, the element states kept under the REG attribute.
 */
#include "htmlui/elements/BoundValues.h"

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "SettingsPageTestSupport.h"
#include "settings/testing/TestConfigFailures.h"

namespace {

using htmlui::testing::SettingsPageTest;
using htmlui::testing::TestHtmlWindow;
using settings::testing::ConfigOperation;

using BoundValuesTest = SettingsPageTest;

// The settings are written before Show because showing the page already loads them: no load method
// is called here. The third value belongs to an element of the frame's own document.
TEST_F(BoundValuesTest, APageShowsItsSettingsOnceLoadedAlsoInAFrameDocument) {
  SetSetting(u"zemro5/Common/Flag", u"1");
  SetSetting(u"zemro5/Common/Name", u"abc");
  SetSetting(u"zemro5/Frame/Name", u"framed value");
  TestHtmlWindow window;
  window.Show(
      "<html><body><input type=checkbox id=flag RW=\"check:zemro5/Common/Flag\"/>"
      "<input type=text id=name RW=\"text:zemro5/Common/Name\"/>"
      "<frame id=f src=\"res:bound_frame.html\"></frame></body></html>",
      MainHwnd());
  EXPECT_TRUE(window.GetElementW(u"flag").get_state(STATE_CHECKED));
  EXPECT_EQ(window.GetElementW(u"name").get_value().get_string(), u"abc");
  EXPECT_EQ(htmlayout::dom::element(window.Find(u"#framed")).get_value().get_string(), u"framed value");
}

// The frame's document announces its own load: the page's load must not load its elements a second time,
// or a list that appends the rows written into it would show each row twice.
TEST_F(BoundValuesTest, AFrameDocumentLoadedWithItsPageHasEachOfItsSettingsLoadedOnce) {
  TestHtmlWindow window;
  window.Show("<html><body><frame id=f src=\"res:bound_frame.html\"></frame></body></html>", MainHwnd());
  // An entry in creations can carry a context after the setting's path, so it is matched by its
  // beginning and not as a whole.
  EXPECT_EQ(
      std::ranges::count_if(factory_.creations,
                            [](const std::u16string& made) { return made.starts_with(u"text:zemro5/Frame/Name"); }),
      1);
}

// What a case changes before saving: the application, the factory or the bound element.
struct SaveCase {
  const char* name;
  // Runs after the page is shown and the value is typed, so it disturbs the save and not the first
  // load.
  std::function<void(htmlui::testing::RecordingApp&, settings::testing::TestConfigFactory&, htmlayout::dom::element&)>
      arrange;
  // The code SaveBoundValue returns for the element itself, for example 5 when ReadWidget fails
  // with 5.
  DWORD valueAnswer;
  // The code SaveBoundValues returns for the surrounding box. In the rows below it is 0 or 1301:
  // the subtree's answer does not pass on the element's own code.
  DWORD subtreeAnswer;
  // What the setting holds after both saves; "<unset>" is how the fixture's Setting reports a
  // setting that has no value.
  const char16_t* stored;
};

// The window is a member, so each row of the table starts with a fresh one.
class BoundValueSaveTest : public SettingsPageTest, public ::testing::WithParamInterface<SaveCase> {
 protected:
  TestHtmlWindow window_;
};

// F16: a failing ReadWidget or Save is the answer, so the page learns that its value was lost.
INSTANTIATE_TEST_SUITE_P(
    Codes, BoundValueSaveTest,
    ::testing::Values(
        SaveCase{"Saved", [](auto&, auto&, auto&) {}, 0, 0, u"typed"},
        SaveCase{"NoFactory", [](auto& app, auto&, auto&) { app.valueAdapterFactory = nullptr; }, 10, 1301, u"<unset>"},
        SaveCase{"NoAdapter", [](auto&, auto&, auto& input) { input.set_attribute("RW", u"unknown:zemro5/C/N"); }, 11,
                 1301, u"<unset>"},
        SaveCase{"ReadWidgetFails",
                 [](auto&, auto& factory, auto&) { factory.failures.Fail(ConfigOperation::ReadWidget, 5); }, 5, 1301,
                 u"<unset>"},
        SaveCase{"SaveFails", [](auto&, auto& factory, auto&) { factory.failures.Fail(ConfigOperation::Save, 1722); },
                 1722, 1301, u"<unset>"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST_P(BoundValueSaveTest, TheAnswerOfOneValueAndOfItsSubtree) {
  window_.Show("<html><body><div id=box><input type=text id=name RW=\"text:zemro5/C/N\"/></div></body></html>",
               MainHwnd());
  // The NoAdapter row changes RW through this handle. The saves below look the element up again
  // and still meet the change, because both handles refer to the same element.
  htmlayout::dom::element input = window_.GetElementW(u"name");
  input.set_value(json::value(std::u16string_view(u"typed")));
  GetParam().arrange(*app_, factory_, input);
  // Both calls save the same input, so what the row arranged has to hold for two saves. In the
  // SaveFails row the first call answers 1722, the second 1301, and the setting stays "<unset>".
  EXPECT_EQ(window_.SaveBoundValue(window_.GetElementW(u"name"), 0), GetParam().valueAnswer);
  EXPECT_EQ(window_.SaveBoundValues(window_.GetElementW(u"box"), 0), GetParam().subtreeAnswer);
  EXPECT_EQ(Setting(u"zemro5/C/N"), GetParam().stored);
}

// The failing element comes first in the box on purpose: the later ones then prove both that
// loading continues and that their 0 does not replace the earlier code.
TEST_F(BoundValuesTest, LoadingAnswersTheLastFailureAndGoesOnWithTheNextElement) {
  SetSetting(u"zemro5/C/Second", u"second");
  TestHtmlWindow window;
  window.Show(
      "<html><body><div id=box><input type=text id=first RW=\"text:zemro5/C/Unset\"/>"
      "<input type=text id=unknown RW=\"unknown:zemro5/C/Second\"/>"
      "<input type=text id=second RW=\"text:zemro5/C/Second\"/></div></body></html>",
      MainHwnd());
  EXPECT_EQ(window.LoadBoundValue(window.GetElementW(u"first")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(window.LoadBoundValue(window.GetElementW(u"unknown")), 0u) << "no adapter is no failure";
  EXPECT_EQ(window.LoadBoundValue(window.GetElementW(u"box")), 0u) << "an element without RW";
  // Makes the reload visible. The element already shows "second" since Show, so without this
  // change the check after the load would pass even if nothing was loaded.
  window.GetElementW(u"second").set_value(json::value(std::u16string_view(u"changed")));
  EXPECT_EQ(window.LoadBoundValues(window.GetElementW(u"box"), 1), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(window.GetElementW(u"second").get_value().get_string(), u"second");

  // Here the setting can be read, but putting it into the element fails, and that code is returned
  // just like a failed read.
  factory_.failures.Fail(ConfigOperation::WriteWidget, 31);
  EXPECT_EQ(window.LoadBoundValue(window.GetElementW(u"second")), 31u);
  // Loading treats a missing factory as nothing to do and answers 0, unlike saving, which answers
  // 10 for one element in that case.
  app_->valueAdapterFactory = nullptr;
  EXPECT_EQ(window.LoadBoundValues(window.GetElementW(u"box"), 0), 0u) << "nothing is loaded without a factory";
}

// Being disabled blocks a save unless save_when_disabled is present, and read_only outranks that
// attribute: the element with both keeps its setting unset. None of these settings exists when the
// page loads, so the values come from the markup.
TEST_F(BoundValuesTest, DisabledElementsAreSavedOnlyWhenAskedAndReadOnlyOnesNever) {
  TestHtmlWindow window;
  window.Show(
      "<html><body><div id=box>"
      "<input type=text id=enabled RW=\"text:zemro5/C/Enabled\" value=\"a\"/>"
      "<input type=text id=disabled RW=\"text:zemro5/C/Disabled\" value=\"b\"/>"
      "<input type=text id=always RW=\"text:zemro5/C/Always\" save_when_disabled value=\"c\"/>"
      "<input type=text id=readonly RW=\"text:zemro5/C/ReadOnly\" read_only value=\"d\"/>"
      "<input type=text id=readonly_disabled RW=\"text:zemro5/C/ReadOnlyDisabled\" read_only "
      "save_when_disabled value=\"e\"/>"
      "</div></body></html>",
      MainHwnd());
  // The state is set once the page is shown; the markup itself has no disabled attribute.
  for (const char16_t* id : {u"disabled", u"always", u"readonly_disabled"}) {
    window.GetElementW(id).set_state(STATE_DISABLED);
  }
  // Skipped elements do not count as failures, so the subtree answers 0 although three of the five
  // values were not stored.
  EXPECT_EQ(window.SaveBoundValues(window.GetElementW(u"box"), 0), 0u);
  EXPECT_EQ(Setting(u"zemro5/C/Enabled"), u"a");
  EXPECT_EQ(Setting(u"zemro5/C/Disabled"), u"<unset>");
  EXPECT_EQ(Setting(u"zemro5/C/Always"), u"c");
  EXPECT_EQ(Setting(u"zemro5/C/ReadOnly"), u"<unset>");
  EXPECT_EQ(Setting(u"zemro5/C/ReadOnlyDisabled"), u"<unset>");
}

// A failed load marks the element, and saving passes over a marked element. A setting that merely
// does not exist leaves no such mark: elsewhere in these tests, inputs with unset settings are
// saved after Show.
TEST_F(BoundValuesTest, AnElementWhoseSettingCouldNotBeReadIsNotSavedUntilARead) {
  SetSetting(u"zemro5/C/Stored", u"stored");
  TestHtmlWindow window;
  window.Show(
      "<html><body><div id=box><input type=text id=field RW=\"text:zemro5/C/Stored\" value=\"page default\"/>"
      "</div></body></html>",
      MainHwnd());
  factory_.failures.Fail(ConfigOperation::Load, 5);
  EXPECT_EQ(window.LoadBoundValues(window.GetElementW(u"box"), 1), 5u);
  // Skipping the marked element still answers 0, so the code alone does not tell the caller that
  // the value was left out.
  EXPECT_EQ(window.SaveBoundValues(window.GetElementW(u"box"), 0), 0u);
  EXPECT_EQ(Setting(u"zemro5/C/Stored"), u"stored") << "the page's default never replaces the stored value";

  factory_.failures.Clear();
  EXPECT_EQ(window.LoadBoundValues(window.GetElementW(u"box"), 1), 0u);
  // Typed after the successful load, because the load writes the stored value into the element and
  // would overwrite it.
  window.GetElementW(u"field").set_value(json::value(std::u16string_view(u"typed")));
  EXPECT_EQ(window.SaveBoundValues(window.GetElementW(u"box"), 0), 0u);
  EXPECT_EQ(Setting(u"zemro5/C/Stored"), u"typed") << "a later read lifts the mark";
}

TEST_F(BoundValuesTest, TheBindingContextIsTheElementsOwnElseTheWindows) {
  TestHtmlWindow window;
  window.SetContext(u"task", u"window-context");
  window.Show(
      "<html><body><input type=text id=own RW=\"text:zemro5/C/Own\" rw_context=\"element-context\"/>"
      "<input type=text id=plain RW=\"text:zemro5/C/Plain\"/></body></html>",
      MainHwnd());
  // Show has already made adapters for loading. Without clearing them the list would hold more
  // than the two entries from the saves.
  factory_.creations.clear();
  window.SaveBoundValue(window.GetElementW(u"own"), 0);
  window.SaveBoundValue(window.GetElementW(u"plain"), 0);
  // Each entry is the RW text, a separator and the context. The element's rw_context wins for the
  // first; the second has none and takes the one given to SetContext.
  EXPECT_EQ(factory_.creations, (std::vector<std::u16string>{u"text:zemro5/C/Own | element-context",
                                                             u"text:zemro5/C/Plain | window-context"}));
}

TEST_F(BoundValuesTest, AChangedValueIsSavedReportedAndTheConditionsApplied) {
  class SavingWindow : public TestHtmlWindow {
   public:
    void OnBoundValueSaved() override { ++saved; }
    int saved = 0;
  } window;
  window.Show(
      "<html><body><input type=text id=name RW=\"text:zemro5/C/N\"/>"
      "<p id=shown show_when=\"#name:value==on\">x</p></body></html>",
      MainHwnd());
  // Setting the value from code is followed by an explicit call to OnBoundValueChanged, which does
  // the saving, the report and the conditions in one go.
  window.GetElementW(u"name").set_value(json::value(std::u16string_view(u"on")));
  window.OnBoundValueChanged(window.GetElementW(u"name"));
  EXPECT_EQ(Setting(u"zemro5/C/N"), u"on");
  EXPECT_EQ(window.saved, 1);
  // The condition compares the value of #name with "on", so it has to be evaluated with the new
  // value for the paragraph to be visible.
  EXPECT_EQ(std::u16string(window.GetElementW(u"shown").get_style_attribute("visibility")), u"visible");
}

// Remembered states: a saved checked and expanded element (0x240) comes back as exactly those of the
// four remembered bits; its other states stay.
TEST_F(BoundValuesTest, AnElementStateReturnsAsExactlyItsRememberedBits) {
  TestHtmlWindow window;
  ASSERT_EQ(window.AttachHtml(u"IDR_HTM_SHARED_HTML", nullptr, true, MainHwnd()), 0u);
  htmlayout::dom::element box = htmlayout::dom::element::create("div");
  window.GetRootElement().append(box);
  box.set_attribute("REG", u"box");
  box.set_state(STATE_CHECKED | STATE_EXPANDED | STATE_VISITED);
  EXPECT_EQ(window.SaveElementState(box), 0u);
  DWORD stored = 0;
  // The key is the name of the attached resource, a colon and the element's REG value.
  ASSERT_EQ(engine_.Core().GetUIValue(u"IDR_HTM_SHARED_HTML:box", &stored, sizeof(stored)), 0u);
  // STATE_VISITED was set as well but is not among the remembered bits, so it is filtered out
  // before storing.
  EXPECT_EQ(stored, 0x240u);

  // The second argument lists the states to clear. The element now has the opposite two of the
  // four remembered bits, so restoring must clear bits as well as set them.
  box.set_state(STATE_CURRENT | STATE_COLLAPSED | STATE_FOCUS, STATE_CHECKED | STATE_EXPANDED);
  EXPECT_EQ(window.RestoreElementState(box), 0u);
  // The mask 0x660 covers the four remembered bits: 0x420 for current and collapsed, set just
  // before, and 0x240 for checked and expanded, which must be all that is left.
  EXPECT_EQ(box.get_state() & 0x660u, 0x240u);
  EXPECT_TRUE(box.get_state(STATE_VISITED));
  EXPECT_TRUE(box.get_state(STATE_FOCUS));

  box.set_attribute("REG", u"never_saved");
  EXPECT_EQ(window.RestoreElementState(box), 0u);
  EXPECT_EQ(box.get_state() & 0x660u, 0x240u) << "a failed read leaves the element alone";
  box.remove_attribute("REG");
  // With this bit a save would store 0x260, so the unchanged 0x240 below shows that nothing was
  // written.
  box.set_state(STATE_CURRENT);
  EXPECT_EQ(window.SaveElementState(box), 0u);
  ASSERT_EQ(engine_.Core().GetUIValue(u"IDR_HTM_SHARED_HTML:box", &stored, sizeof(stored)), 0u);
  EXPECT_EQ(stored, 0x240u) << "an element without REG keeps nothing";
}

}  // namespace
