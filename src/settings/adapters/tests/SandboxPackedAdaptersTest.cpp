/*
 * Exercises two settings adapters that pack a whole group of page controls into one 32-bit
 * integer, one for the web clean-up and one for the report file. A test shows a page, creates an
 * adapter from its definition string and moves the value along a fixed path: ReadWidget takes it
 * from the page, Save sends it to the sandbox engine, Load fetches it back and WriteWidget spreads
 * it over the controls. The page must be shown before the adapter is created, because the adapter
 * is given the element with the id "bound". Mark comes just before the step under test, so that
 * Calls lists the engine calls made since then.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SandboxAdapterTest.h"
#include "app/object/tests/AppInterfaces.h"
#include "settings/adapters/Zm5_ConfigFactory.h"

namespace {

using adaptertest::SandboxAdapterTest;
using Lines = std::vector<std::string>;

// The weekday is a plain text input here, so a test can type numbers that no list of days would
// offer. The radios are reached by child index: 0, 1 and 2 carry the values 2, 4 and 14.
constexpr char kCleanupPage[] =
    "<div id='bound'><widget type='checkbox' id='auto_cleanup'/><div id='snx_radios'><widget type='radio' val='2'/>"
    "<widget type='radio' val='4'/><widget type='radio' val='14'/></div><input type='text' id='cleanup_days'/>"
    "<input type='text' id='weekday'/><input type='text' id='monthly'/></div>";

// The settings page's own controls: the weekday is picked by its name.
constexpr char kNamedWeekdayPage[] =
    "<div id='bound'><widget type='checkbox' id='auto_cleanup'/><select id='snx_radios'><option "
    "value='2'>daily</option>"
    "<option value='6'>weekly</option></select><input type='text' id='cleanup_days'/><select id='weekday'>"
    "<option value='0'>Sunday</option><option value='1'>Monday</option><option value='2'>Tuesday</option>"
    "<option value='3'>Wednesday</option><option value='4'>Thursday</option><option value='5'>Friday</option>"
    "<option value='6'>Saturday</option></select><input type='text' id='monthly'/></div>";

constexpr char kReportPage[] =
    "<div id='bound'><widget type='checkbox' id='generate'/><input type='text' id='file_type'/>"
    "<input type='text' id='sort_by'/><widget type='checkbox' id='act_fs'/><widget type='checkbox' id='act_df'/>"
    "<widget type='checkbox' id='act_reg'/><widget type='checkbox' id='act_ps'/><widget type='checkbox' id='act_obj'/>"
    "<widget type='checkbox' id='act_net'/><widget type='checkbox' id='logs_delete_checkbox'/>"
    "<input type='text' id='logs_days'/></div>";

class SandboxPackedAdaptersTest : public SandboxAdapterTest {
 protected:
  std::unique_ptr<ZmCfg_Item> Adapter(const char16_t* definition) {
    std::unique_ptr<ZmCfg_Item> adapter = factory_.Create(Find(u"bound"), nullptr, nullptr, definition);
    // EXPECT rather than ASSERT, since a fatal gtest assertion can only be used in a function
    // returning void.
    EXPECT_NE(adapter, nullptr);
    return adapter;
  }
  void Type(const char16_t* id, const char16_t* text) const {
    Find(id).set_value(json::value(std::u16string_view(text)));
  }
  std::u16string Typed(const char16_t* id) const { return Find(id).get_value().get_string(); }
  void Check(const char16_t* id) const { Find(id).set_state(STATE_CHECKED); }
  bool Checked(const char16_t* id) const { return Find(id).get_state(STATE_CHECKED); }

  // The application's own, which applies the safe-browsing desktop's settings to it.
  ZmConfigFactory& factory_ = *apptest::Services(*app_).GetValueAdapterFactory();
};

TEST_F(SandboxPackedAdaptersTest, TheWebCleanUpPacksItsFiveControlsAndReachesTheEngineInFourPieces) {
  Show(kCleanupPage);
  const auto cleanup = Adapter(u"snx_webcleanup");
  EXPECT_EQ(cleanup->GetKey(), u"RW_SNX_WEB_CLEANUP");
  Check(u"auto_cleanup");
  // Child 1 is the radio with the value 4. The ticked auto_cleanup box adds bit 0, which makes the
  // low byte 5.
  Find(u"snx_radios").child(1).set_state(STATE_CHECKED);
  Type(u"cleanup_days", u"30");
  Type(u"weekday", u"2");
  Type(u"monthly", u"15");
  EXPECT_EQ(cleanup->ReadWidget(Find(u"bound")), 0u);
  // From the low end: byte 0 is the choice 5, byte 1 the days, 30 = 0x1E, then four bits each for
  // the weekday, 2, and the day of the month, 15 = 0xF. Together they give 0xF21E05.
  EXPECT_EQ(cleanup->Value().get(-1), 0xF21E05);
  Mark();
  EXPECT_EQ(cleanup->Save(), 0u);
  // The leading 1 is the session handle, and the four numbers after it are the unpacked fields.
  // Expecting the whole list also proves that the session is closed after the write.
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "SetSandboxWebCleanup(1, 5, 30, 2, 15) -> 0",
                            "CloseSandboxConfig(1) -> 0"}));
  // A second adapter starts without the first one's value, so what it holds after Load can only
  // have come from the engine.
  const auto loaded = Adapter(u"snx_webcleanup");
  EXPECT_EQ(loaded->Load(), 0u);
  EXPECT_EQ(loaded->Value().get(-1), 0xF21E05);
}

TEST_F(SandboxPackedAdaptersTest, TheWeekdayShowsAndReadsAsTheDaysName) {
  Show(kNamedWeekdayPage);
  const auto cleanup = Adapter(u"snx_webcleanup");
  Type(u"weekday", u"5");
  EXPECT_EQ(cleanup->ReadWidget(Find(u"bound")), 0u);
  // The weekday sits in bits 16 to 19, so the shift and mask cut it out without depending on the
  // other fields.
  EXPECT_EQ((cleanup->Value().get(-1) >> 16) & 0xF, 5) << "Friday";
  // Moves the list to Sunday first, so that Friday can show up again only if WriteWidget selects
  // it.
  Type(u"weekday", u"0");
  EXPECT_EQ(cleanup->WriteWidget(Find(u"bound")), 0u);
  const htmlayout::dom::element shown = Find(u"weekday").find_first(u"option:current");
  ASSERT_TRUE(shown.is_valid()) << "no day chosen";
  EXPECT_EQ(shown.text(), u"Friday");
}

TEST_F(SandboxPackedAdaptersTest, NumbersTooLargeForTheirFieldsTakeTheFieldsLargestValue) {
  Show(kCleanupPage);
  const auto cleanup = Adapter(u"snx_webcleanup");
  // The days saturate at 255 and the two four-bit fields at 15, while negative numbers become 0.
  // For example, 300 days, weekday 2 and monthly 1 give 0xFF in byte 1 and 0x12 above it, hence
  // 0x12FF00. If a field were not limited, its excess bits would spill into its neighbour: weekday
  // 16 would change the day of the month.
  const struct {
    const char16_t* days;
    const char16_t* weekday;
    const char16_t* monthly;
    int32_t packed;
  } cases[] = {{u"300", u"2", u"1", 0x12FF00},
               {u"1", u"16", u"1", 0x1F0100},
               {u"1", u"1", u"99", 0xF10100},
               {u"-4", u"-1", u"0", 0}};
  for (const auto& c : cases) {
    Type(u"cleanup_days", c.days);
    Type(u"weekday", c.weekday);
    Type(u"monthly", c.monthly);
    EXPECT_EQ(cleanup->ReadWidget(Find(u"bound")), 0u);
    EXPECT_EQ(cleanup->Value().get(-1), c.packed);
  }
}

TEST_F(SandboxPackedAdaptersTest, LoadingSpreadsTheWebCleanUpOverItsControls) {
  Show(kCleanupPage);
  Check(u"auto_cleanup");
  const auto cleanup = Adapter(u"snx_webcleanup");
  // 14 is even, so bit 0 is clear and the box ticked above must lose its tick, while the third
  // radio is chosen. The later 5 is 4 plus bit 0, which selects the second radio and ticks the
  // box.
  Store(u"WebCleanup", u"14;0;0;0");
  ASSERT_EQ(cleanup->Load(), 0u);
  EXPECT_EQ(cleanup->WriteWidget(Find(u"bound")), 0u);
  EXPECT_FALSE(Checked(u"auto_cleanup"));
  EXPECT_TRUE(Find(u"snx_radios").child(2).get_state(STATE_CHECKED));
  Store(u"WebCleanup", u"5;30;2;15");
  ASSERT_EQ(cleanup->Load(), 0u);
  EXPECT_EQ(cleanup->WriteWidget(Find(u"bound")), 0u);
  EXPECT_TRUE(Checked(u"auto_cleanup"));
  EXPECT_TRUE(Find(u"snx_radios").child(1).get_state(STATE_CHECKED));
  EXPECT_EQ(Typed(u"cleanup_days"), u"30");
  EXPECT_EQ(Typed(u"weekday"), u"2");
  EXPECT_EQ(Typed(u"monthly"), u"15");
}

TEST_F(SandboxPackedAdaptersTest, AnotherPathLoadsZeroWithoutAskingButStillSaves) {
  Show(kCleanupPage);
  Store(u"WebCleanup", u"5;30;2;15");
  const auto other = Adapter(u"snx_webcleanup:other");
  Mark();
  EXPECT_EQ(other->Load(), 0u);
  EXPECT_EQ(other->Value().get(-1), 0);
  // The session is opened and closed with no read in between, so the stored 5;30;2;15 never
  // reaches this adapter and its value is 0.
  EXPECT_EQ(Calls(), (Lines{"OpenSandboxConfig() -> 0", "CloseSandboxConfig(1) -> 0"}));
  EXPECT_EQ(other->Save(), 0u);
  // Save does not look at the path as Load does: the zero value overwrites the stored setting in
  // all four pieces.
  EXPECT_EQ(Stored(u"WebCleanup"), u"0;0;0;0");
}

TEST_F(SandboxPackedAdaptersTest, MissingControlsLeaveTheValueAndThePageAlone) {
  // Has the clean-up box but not its radios or text inputs, so neither adapter finds its full set
  // of controls.
  Show("<div id='bound'><widget type='checkbox' id='auto_cleanup'/><widget type='checkbox' id='generate'/></div>");
  const auto cleanup = Adapter(u"snx_webcleanup");
  const auto report = Adapter(u"snx_reportfile");
  Store(u"WebCleanup", u"5;30;2;15");
  ASSERT_EQ(cleanup->Load(), 0u);
  EXPECT_EQ(cleanup->ReadWidget(Find(u"bound")), 0u);
  EXPECT_EQ(cleanup->Value().get(-1), 0xF21E05);
  EXPECT_EQ(cleanup->WriteWidget(Find(u"bound")), 0u);
  EXPECT_EQ(report->WriteWidget(Find(u"bound")), 0u);
  // Bit 0 of the loaded value is set, so a partial write would have ticked the box. With controls
  // missing, not even the one that exists is touched.
  EXPECT_FALSE(Checked(u"auto_cleanup"));
  EXPECT_EQ(report->ReadWidget(nullptr), 0u);
}

TEST_F(SandboxPackedAdaptersTest, TheReportValueReachesTheEngineAsItsLowBitsAndItsDays) {
  Show(kReportPage);
  const auto report = Adapter(u"snx_reportfile");
  EXPECT_EQ(report->GetKey(), u"RW_SNX_REPORT_FILE");
  Check(u"generate");
  Check(u"act_reg");
  Check(u"act_net");
  Type(u"file_type", u"2");
  Type(u"sort_by", u"256");
  Type(u"logs_days", u"7");
  EXPECT_EQ(report->ReadWidget(Find(u"bound")), 0u);
  // Bit 0 is the generate box, and the file type 2 and sort order 256 are added as they stand: 1 +
  // 2 + 0x100 = 0x103. The two activity boxes contribute 0x4000 and 0x20000, and the 7 days fill
  // the top byte.
  EXPECT_EQ(report->Value().get(-1), 0x07024103);
  Mark();
  EXPECT_EQ(report->Save(), 0u);
  // The engine gets the low 24 bits and the days apart: 0x024103 is 147715, and the top byte is 7.
  EXPECT_EQ(Calls()[1], "SetSandboxReportFile(1, 147715, 7) -> 0");
  Type(u"logs_days", u"1000");
  EXPECT_EQ(report->ReadWidget(Find(u"bound")), 0u);
  // 1000 days are held at 255, which sets the sign bit of the 32-bit value. The cast lets it be
  // compared with an unsigned constant.
  EXPECT_EQ(static_cast<uint32_t>(report->Value().get(-1)), 0xFF024103u);
}

TEST_F(SandboxPackedAdaptersTest, LoadingTheReportValueSpreadsItOverTheElevenControls) {
  Show(kReportPage);
  // These two boxes are ticked beforehand because their bits are clear in 147715, so WriteWidget
  // has to remove ticks as well as set them.
  Check(u"logs_delete_checkbox");
  Check(u"act_fs");
  const auto report = Adapter(u"snx_reportfile");
  Store(u"ReportFile", u"147715;7");
  ASSERT_EQ(report->Load(), 0u);
  EXPECT_EQ(report->Value().get(-1), 0x07024103);
  EXPECT_EQ(report->WriteWidget(Find(u"bound")), 0u);
  for (const char16_t* id : {u"generate", u"act_reg", u"act_net"}) {
    EXPECT_TRUE(Checked(id));
  }
  // logs_delete_checkbox ends up clear although 7 days are loaded: its state does not follow from
  // the number of days.
  for (const char16_t* id : {u"act_fs", u"act_df", u"act_ps", u"act_obj", u"logs_delete_checkbox"}) {
    EXPECT_FALSE(Checked(id));
  }
  EXPECT_EQ(Typed(u"file_type"), u"2");
  EXPECT_EQ(Typed(u"sort_by"), u"256");
  EXPECT_EQ(Typed(u"logs_days"), u"7");
}

}  // namespace
