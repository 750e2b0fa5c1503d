// The program started as a user starts it, driven through its pages, dialogs and tray by the headless driver.

#include "ProgramRunTest.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PictureInk.h"

namespace {

using e2e::ProgramRun;
using e2e::ProgramRunTest;

// The script holds one page command. The checks follow the driver's printed lines from the
// embedded browser's start to the exit command given to the tray, and the engine's journal then
// confirms one registration, one start notice and one disconnection.
TEST_F(ProgramRunTest, TheMainWindowOpensOnTheStatusPageAfterTheBrowserStartsAndTheProgramExitsWhenTold) {
  const ProgramRun run = Start({}, "load_page:page_status\n");

  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> shown = run.LinesStarting("uidriver: main window visible: ");
  // Stops the test here when the count is off, because the next check indexes the first line.
  ASSERT_EQ(shown.size(), 1u);
  // The page resource IDR_HTM_MAIN_FRAME, named as the HTML window keeps it.
  EXPECT_NE(shown[0].find(", page \"MAIN_FRAME\", contents \"page_status\" complete"), std::string::npos) << shown[0];
  EXPECT_TRUE(run.Printed(
      "uidriver: embedded browser started with user agent \"Dizezezi Chrome/3.1650.1562(Win) (9.0.2013)\""));
  EXPECT_TRUE(run.Printed("uidriver: command \"load_page:page_status\" posted through the tray"));
  EXPECT_TRUE(run.Printed("uidriver: page \"page_status\" loaded"));
  const std::vector<std::string> pictures = run.LinesStarting("uidriver: picture ");
  ASSERT_FALSE(pictures.empty());
  for (const std::string& picture : pictures) {
    // The rest of a picture line after its prefix is the file's path, so every picture the driver
    // reports must also exist on disk.
    EXPECT_TRUE(std::filesystem::is_regular_file(picture.substr(std::string("uidriver: picture ").size()))) << picture;
  }
  EXPECT_TRUE(run.Printed("uidriver: exit command given to the tray"));
  ExpectEngineSawOneWholeRun();
}

// The three script steps depend on their order: the page command opens the modal dialog, the click
// changes a box inside it, and the OK ends it and lets the values be stored. The output shows the
// dialog's side of this and the journal the engine's.
TEST_F(ProgramRunTest, TheGlobalSettingsOpenFromAPageCommandAndABoxTickedThereReachesTheEngineOnOk) {
  const ProgramRun run =
      Start({}, "frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page\ndriver:click:play_sounds\ndriver:dialog:ok\n");

  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.Printed("uidriver: element \"play_sounds\" clicked in modal dialog \"DIALOG_SETTINGS\""));
  const auto complete =
      std::find(run.output.begin(), run.output.end(), "uidriver: modal dialog \"DIALOG_SETTINGS\" complete");
  // The search starts at the completion line, so an end reported before it does not count. If the
  // dialog never completed, the search runs over an empty range and yields the output's end, which
  // the assertion below catches for both cases.
  const auto ended = std::find(complete, run.output.end(), "uidriver: dialog ended with \"ok\"");
  ASSERT_NE(ended, run.output.end());
  // The settings window's picture is named after its caption's title; the click changed it, so it is written.
  const auto picture = std::find_if(run.output.begin(), complete, [](const std::string& line) {
    return line.rfind("uidriver: picture ", 0) == 0 && line.ends_with("-_32770-Settings.png");
  });
  // The search for the picture stopped at the completion line, so not finding it yields `complete`
  // and not the output's end. The picture therefore has to be written before the dialog is
  // reported complete.
  ASSERT_NE(picture, complete);
  EXPECT_TRUE(std::filesystem::is_regular_file(picture->substr(std::string("uidriver: picture ").size())));
  EXPECT_EQ(JournalCount("SetPropertyInt(zemrocfg://zemro5/Common/PlaySounds, 1) -> 0"), 1u);
  // A fresh installation shows notifications: the box shows it ticked and OK keeps it.
  EXPECT_EQ(JournalCount("SetPropertyInt(zemrocfg://zemro5/Common/ShowToasters, 1) -> 0"), 1u);
  EXPECT_EQ(JournalCount("SignalEvent(0x40027, 1) -> 0"), 1u);
  ExpectEngineSawOneWholeRun();
}

// Both runs share the fixture's one machine prefix, so what the first start stores is there for
// the second. A fresh prefix between them would make the second start a first one again.
TEST_F(ProgramRunTest, OnlyTheFirstStartShowsTheBalloonAndPlaysTheSound) {
  const ProgramRun first = Start({"/nogui"}, "");
  EXPECT_EQ(first.status, 0);
  const std::vector<std::string> firstIcons = first.LinesStarting("uidriver: tray icon ");
  ASSERT_EQ(firstIcons.size(), 1u);
  EXPECT_NE(firstIcons[0].find(": shown, balloon \""), std::string::npos) << firstIcons[0];
  EXPECT_EQ(JournalCount("PlaySound(140) -> 0"), 1u);
  EXPECT_NE(UiValues().find("HideBalloon=01000000"), std::string::npos) << UiValues();

  // The prefix keeps its journal between runs. Without this the first run's sound would still be
  // counted after the second.
  ClearJournal();
  const ProgramRun second = Start({"/nogui"}, "");
  EXPECT_EQ(second.status, 0);
  const std::vector<std::string> secondIcons = second.LinesStarting("uidriver: tray icon ");
  ASSERT_EQ(secondIcons.size(), 1u);
  EXPECT_NE(secondIcons[0].find(": shown, no balloon"), std::string::npos) << secondIcons[0];
  // Matches the call's name alone, so a sound with another number would fail the test too.
  EXPECT_EQ(JournalCount("PlaySound("), 0u);
}

// With an empty script nothing happens between the start and the exit, so the lines checked here
// come from the start without a window and from the tray's exit command.
TEST_F(ProgramRunTest, WithoutItsUserInterfaceTheProgramShowsNoWindowTrimsItsMemoryAndExitsWhenTold) {
  const ProgramRun run = Start({"/nogui"}, "");

  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.Printed("uidriver: started without its main window; working set trimmed: yes"));
  EXPECT_TRUE(run.Printed("uidriver: no window is visible: no picture written"));
  EXPECT_TRUE(run.Printed("uidriver: exit command given to the tray"));
  ExpectEngineSawOneWholeRun();
}

// The dialog reads the networks inside a change session it opens, so calls that begin or read are
// expected at least once. The name alone is counted for the write, so that no profiles at all,
// whatever they hold, may reach the engine after a cancel.
TEST_F(ProgramRunTest, TheFirewallSettingsShowTheEnginesNetworksAndACancelChangesNone) {
  const ProgramRun run = Start(
      {},
      "frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_FW, provider_id=1, provider=Firewall)\ndriver:dialog:cancel\n");

  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.Printed("uidriver: modal dialog \"DIALOG_SETTINGS_FW\" complete"));
  EXPECT_TRUE(run.Printed("uidriver: dialog ended with \"cancel\""));
  EXPECT_GE(JournalCount("Firewall::BeginChanges() -> 0"), 1u);
  EXPECT_GE(JournalCount("Firewall::GetProfiles() -> 0"), 1u);
  EXPECT_EQ(JournalCount("Firewall::SetProfiles("), 0u);
  ExpectEngineSawOneWholeRun();
}

TEST_F(ProgramRunTest, TheAntivirusSettingsReadTheFileExclusions) {
  const ProgramRun run = Start({}, "frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_antivirus\ndriver:dialog:cancel\n");

  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.Printed("uidriver: dialog ended with \"cancel\""));
  // The text ends after the property's name and comma, because JournalCount compares only a line's
  // start: the value read and the result stay open.
  EXPECT_GE(JournalCount("GetPropertyString(zemrocfg://exclusions/Global/ExcludeHashes, "), 1u);
  ExpectEngineSawOneWholeRun();
}

// Opening the page reads the tree from the engine's property and OK writes it back. The expected
// text has eight entries separated by semicolons, each with four fields separated by colons. The
// write is compared from its name to its result, so an entry lost, moved or altered in between
// makes the count 0.
TEST_F(ProgramRunTest, TheNoticeTreeIsStoredBackAsItWasReadWhenConfirmedUnchanged) {
  const std::string stored =
      "1:Protection:0:0;2:File shield:0:0;-1:Threat found:1:0;-1:Scan finished:0:1;2:Web shield:0:0;"
      "-1:Site blocked:1:0;1:Updates:0:0;-1:Update finished:0:1";
  const ProgramRun run =
      Start({}, "frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_notice_choices\ndriver:dialog:ok\n");

  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.Printed("uidriver: dialog ended with \"ok\""));
  EXPECT_GE(JournalCount("GetPropertyString(zemrocfg://zemro5/Common/NoticeChoices, "), 1u);
  EXPECT_EQ(JournalCount("SetPropertyString(zemrocfg://zemro5/Common/NoticeChoices, " + stored + ") -> 0"), 1u);
  ExpectEngineSawOneWholeRun();
}

// Engine seeded red: StatusFlags 2465 = shields off (0x1), automatic updates off (0x20), definitions old (0x80),
// incompatible program (0x100), secure DNS cannot run (0x800): five issues, no firewall component in a fresh prefix.
class RedEngineRunTest : public ProgramRunTest {
 protected:
  // The sum is 1 + 32 + 128 + 256 + 2048 = 2465. The base constructor passes each pair on as an
  // engine state option while it builds the prefix, so the state is in place before the test body
  // starts the program.
  RedEngineRunTest() : ProgramRunTest({"OverallState=2", "StatusFlags=2465"}) {}
};

// Colours of page_status.html: the status box's left border by state, the issue items' and the link's ink.
constexpr uint32_t kRedBorder = 0xC62828;
constexpr uint32_t kGreenBorder = 0x2E8B24;
constexpr uint32_t kYellowBorder = 0xD89B00;
// Judges by the difference of two channels, so that the blended edges of letters can count while
// white and grey, with a difference of 0, do not. The red border passes as well (198 - 40 = 158),
// which is why the searched box has to begin to the right of it.
bool IssueInk(const e2e::Rgb& pixel) { return pixel.red - pixel.blue > 60; }
// The opposite difference: the issues' ink, whose red exceeds its blue, gives a negative value
// here, so no pixel is taken for both kinds of ink.
bool BlueInk(const e2e::Rgb& pixel) { return pixel.blue - pixel.red > 40; }

// Of the five seeded issues the page names two and puts three behind a link. Without reading text,
// the test finds the status box by its border's colour and then checks the number and the order of
// the coloured lines to its right.
TEST_F(RedEngineRunTest, TheStatusPageShowsRedTwoIssuesAndTheLinkToTheOtherThree) {
  const ProgramRun run = Start({}, "load_page:page_status\n");

  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.Printed("uidriver: page \"page_status\" loaded"));
  const std::vector<std::string> pictures = run.LinesStarting("uidriver: picture ");
  const auto main = std::find_if(pictures.begin(), pictures.end(), [](const std::string& line) {
    return line.find("-_32770-Zemro") != std::string::npos;
  });
  ASSERT_NE(main, pictures.end());
  const e2e::PictureInk picture(main->substr(std::string("uidriver: picture ").size()));
  // A picture that cannot be read would also have no border. Checking it first keeps the two
  // failures apart.
  ASSERT_FALSE(picture.Empty());
  const std::optional<e2e::PictureBox> border = picture.ColourBox(kRedBorder);
  ASSERT_TRUE(border.has_value());
  // The box spans every pixel of this exact red, so a width of 6 also shows that the colour
  // appears nowhere to the left or right of the border.
  EXPECT_EQ(border->right - border->left, 6);
  EXPECT_FALSE(picture.ColourBox(kGreenBorder).has_value());
  EXPECT_FALSE(picture.ColourBox(kYellowBorder).has_value());
  // The status box, right of its border: the main text, two issues, the link.
  const e2e::PictureBox box{border->right, border->top, border->right + 600, border->bottom};
  const std::vector<e2e::InkBand> blue = picture.Bands(box, BlueInk);
  // Both sizes are asserted before the bands are indexed below.
  ASSERT_EQ(blue.size(), 2u);
  const std::vector<e2e::InkBand> issues = picture.Bands(box, IssueInk);
  ASSERT_EQ(issues.size(), 2u);
  // `bottom` is one past the last inked row, so the strict comparison asks for at least one free
  // row: a main text ending at 50 needs the first issue at 51 or lower. Together the two checks
  // fix the order as main text, issues, link.
  EXPECT_LT(blue[0].bottom, issues[0].top);
  EXPECT_LT(issues[1].bottom, blue[1].top);
}

// page_statistics.html frames its traffic chart in this colour; the chart fills the area under its first line
// (the firewall's incoming traffic, green) and draws its second in blue.
constexpr uint32_t kChartFrame = 0x8FA3B8;
// Both differences are needed. The chart's frame, 143, 163 and 184, passes the first with 163 -
// 143 = 20 but fails the second with 163 - 184 = -21, so it is not taken for the fill.
bool GreenFill(const e2e::Rgb& pixel) { return pixel.green - pixel.red > 15 && pixel.green - pixel.blue > 30; }

// The chart is found by its frame's colour and only the box of that frame is searched, so green
// elsewhere on the page does not count. An unreadable picture has no frame and ends the test at
// that assertion.
TEST_F(ProgramRunTest, TheStatisticsPageDrawsTheSeededDayOfFirewallTraffic) {
  const ProgramRun run = Start({}, "load_page:page_statistics\n");

  EXPECT_EQ(run.status, 0);
  ASSERT_TRUE(run.Printed("uidriver: page \"page_statistics\" loaded"));
  EXPECT_EQ(JournalCount("GetFirewallStatistics(500) -> 0"), 1u);
  const std::vector<std::string> pictures = run.LinesStarting("uidriver: picture ");
  const auto main = std::find_if(pictures.begin(), pictures.end(), [](const std::string& line) {
    return line.find("-_32770-Zemro") != std::string::npos;
  });
  ASSERT_NE(main, pictures.end());
  const e2e::PictureInk picture(main->substr(std::string("uidriver: picture ").size()));
  const std::optional<e2e::PictureBox> frame = picture.ColourBox(kChartFrame);
  ASSERT_TRUE(frame.has_value());
  const std::vector<e2e::InkBand> filled = picture.Bands(*frame, GreenFill);
  ASSERT_FALSE(filled.empty()) << "the chart window took its element's box and drew the samples";
  // Counts the rows of the topmost green band: one from row 100 up to 141 has 41 and passes, one
  // up to 140 has 40 and fails. A few stray green pixels are thus not enough.
  EXPECT_GT(filled.front().bottom - filled.front().top, 40);
  EXPECT_FALSE(picture.Bands(*frame, BlueInk).empty()) << "the outgoing line";
  ExpectEngineSawOneWholeRun();
}

// The connections list's row icons.
constexpr uint32_t kInboundIcon = 0xD21E1E;
constexpr uint32_t kOutboundIcon = 0x28A032;
constexpr uint32_t kProcessIcon = 0xF08C14;
constexpr uint32_t kNewConnectionBackground = 0x649300;

TEST_F(ProgramRunTest, TheConnectionsWindowListsTheSeededConnectionsUnderTheirApplications) {
  const ProgramRun run = Start({}, "app:show_network_connections\n");

  EXPECT_EQ(run.status, 0);
  // One copy is kept for both searches, because each call of Journal reads the file into a new
  // vector and iterators of two copies cannot be combined.
  const std::vector<std::string> journal = Journal();
  const auto reset = std::find(journal.begin(), journal.end(), "Firewall::ResetConnections(1) -> 0");
  ASSERT_NE(reset, journal.end());
  // Searching from the reset onwards proves the order: a poll logged only before it would not be
  // found.
  EXPECT_NE(std::find(reset, journal.end(), "Firewall::PollConnections(1) -> 0"), journal.end());
  const std::vector<std::string> pictures = run.LinesStarting("uidriver: picture ");
  const auto window = std::find_if(pictures.begin(), pictures.end(), [](const std::string& line) {
    return line.find("-_32770-Network_connections") != std::string::npos;
  });
  ASSERT_NE(window, pictures.end());
  const e2e::PictureInk picture(window->substr(std::string("uidriver: picture ").size()));
  // Counts the list rows showing one icon: the box narrows the search to the icon's colour, and
  // each run of rows with that exact colour is one band. Icons on rows 10 to 19, 30 to 39 and 50
  // to 59 give 3. Icons touching vertically would merge into one band, and a colour that is absent
  // gives 0.
  const auto rowsOf = [&](uint32_t icon) {
    const std::optional<e2e::PictureBox> box = picture.ColourBox(icon);
    const auto exactly = [icon](const e2e::Rgb& pixel) {
      return static_cast<uint32_t>(pixel.red << 16 | pixel.green << 8 | pixel.blue) == icon;
    };
    return box ? picture.Bands(*box, exactly).size() : size_t{0};
  };
  EXPECT_GE(rowsOf(kOutboundIcon), 3u) << "firefox's three connections";
  EXPECT_EQ(rowsOf(kInboundIcon), 1u) << "the system's one; the listening one is not in the simple view";
  EXPECT_GE(rowsOf(kProcessIcon), 3u) << "one row per process";
  ExpectEngineSawOneWholeRun();
}

// The connection is added after the window has opened, then changed twice under the same key. The
// pictures of the window, in the order they were taken, show the mark absent, present and absent
// again.
TEST_F(ProgramRunTest, AConnectionReportedWhileTheListIsOpenIsMarkedNewForASecond) {
  const std::string connection =
      R"({"key": 40, "path": "C:\\Program Files\\Mozilla Firefox\\firefox.exe", "pid": 2140, "protocol": 6,)"
      R"( "state": 4, "direction": 2, "local": "192.168.1.20:50300", "remote": "203.0.113.9:443"})";
  const ProgramRun run = Start({}, "app:show_network_connections\ndriver:connection:AddConnection:" + connection +
                                       "\ndriver:connection:ChangeConnection:{\"key\": 40, \"sent\": 1}"
                                       "\ndriver:connection:ChangeConnection:{\"key\": 40, \"sent\": 2}\n");

  EXPECT_EQ(run.status, 0);
  std::vector<std::string> pictures;
  for (const std::string& line : run.LinesStarting("uidriver: picture ")) {
    if (line.find("-_32770-Network_connections") != std::string::npos) {
      pictures.push_back(line.substr(std::string("uidriver: picture ").size()));
    }
  }
  // The first, second and last picture are checked below; with fewer than three, the last would be
  // one of the others. The last is taken from the end because the window may be pictured more
  // often.
  ASSERT_GE(pictures.size(), 3u);
  const auto marked = [](const std::string& path) {
    // One pixel of the exact background colour is enough, wherever in the window it lies. A
    // picture that cannot be read counts as unmarked.
    return e2e::PictureInk(path).ColourBox(kNewConnectionBackground).has_value();
  };
  EXPECT_FALSE(marked(pictures[0])) << "the first fill marks nothing";
  EXPECT_TRUE(marked(pictures[1])) << "the added connection";
  EXPECT_FALSE(marked(pictures.back())) << "two polls later";
  ExpectEngineSawOneWholeRun();
}

// The sandbox list's end-process button, its face below the lighter top.
constexpr uint32_t kEndButtonFace = 0x2E5898;

// The script leaves the page listed first and emptied afterwards, so the last two main window
// pictures show the state before and after the button was clicked.
TEST_F(ProgramRunTest, TheSandboxPageListsTheSeededProcessesWithTheEndButtonAndEndsThemAll) {
  const ProgramRun run = Start({}, "load_page:page_sandbox\nclick_button:#terminate_all\n");

  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> pictures = run.MainWindowPictures();
  // Also guards the index below: the size is unsigned, and subtracting 2 from a smaller one would
  // wrap around.
  ASSERT_GE(pictures.size(), 2u);
  const std::optional<e2e::PictureBox> button =
      e2e::PictureInk(pictures[pictures.size() - 2]).ColourBox(kEndButtonFace);
  ASSERT_TRUE(button.has_value());
  EXPECT_GT(button->top, 100) << "placed on the list's first row, below the page's heading";
  EXPECT_FALSE(e2e::PictureInk(pictures.back()).ColourBox(kEndButtonFace).has_value()) << "hidden once all ended";
  EXPECT_GE(JournalCount("GetSandboxedProcesses("), 1u);
  // One call for all processes is expected, in contrast to the list's reading, which may happen
  // repeatedly.
  EXPECT_EQ(JournalCount("TerminateAllSandboxedProcesses("), 1u);
  ExpectEngineSawOneWholeRun();
}

// The skinned header's face; the list's unused scroll-bar corner beside it takes it too.
constexpr uint32_t kListHeaderFace = 0xEAEAEF;

// All three channels must be below 40, so the header's face (234, 234, 239) and coloured text with
// one bright channel are left out.
bool DarkInk(const e2e::Rgb& pixel) { return pixel.red < 40 && pixel.green < 40 && pixel.blue < 40; }

TEST_F(ProgramRunTest, TheFirewallLogWindowListsTheSeededConnectionLogInTheEnginesOrder) {
  const ProgramRun run = Start({}, "app:show_fw_logs\n");

  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> journal = Journal();
  // Only the start and the end of the line are fixed; the arguments between them are left open.
  const auto read = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
    return line.starts_with("FindFirstConnectionLogRecord(") && line.ends_with(", 0, 50000) -> 0");
  });
  EXPECT_NE(read, journal.end()) << "the engine's order and at most 50,000 records";
  const std::vector<std::string> pictures = run.LinesStarting("uidriver: picture ");
  const auto window = std::find_if(pictures.begin(), pictures.end(), [](const std::string& line) {
    return line.find("-_32770-Firewall_logs") != std::string::npos;
  });
  ASSERT_NE(window, pictures.end());
  const e2e::PictureInk picture(window->substr(std::string("uidriver: picture ").size()));
  const std::optional<e2e::PictureBox> list = picture.ColourBox(kListHeaderFace);
  ASSERT_TRUE(list.has_value());
  // The header's face and the corner of the same colour have to stretch the box over the records,
  // since it spans every matching pixel. Each line of text separated by a row without dark pixels
  // is one band: 1 + 6 = 7.
  EXPECT_EQ(picture.Bands(*list, DarkInk).size(), 7u) << "the header and the six seeded records";
  ExpectEngineSawOneWholeRun();
}

// `make run`'s own scenario, whose firewall question asks about the seeded browser's name lookup.
class RunScenarioTest : public ProgramRunTest {
 protected:
  // The engine state stays that of a fresh installation, hence the empty first list. The scenario
  // file is looked up in the folder that holds the prefix tool, so it has to stay beside it.
  RunScenarioTest()
      : ProgramRunTest({}, {"--notification-scenario",
                            (std::filesystem::path(ZM_MKPREFIX).parent_path() / "run-notifications.json").string()}) {}
};

TEST_F(RunScenarioTest, TheFirewallsQuestionIsPicturedAndItsAnswerReachesTheEngine) {
  const ProgramRun run = Start({}, "driver:dialog:allow\n");

  EXPECT_EQ(run.status, 0);
  // The opening bracket keeps the answer's line, which starts with the same name, out of this
  // count.
  EXPECT_EQ(JournalCount("Notify:OnFirewallQuestion("), 1u);
  EXPECT_EQ(JournalCount("Notify:OnFirewallQuestion answered: answer 2, remember 1, level 2"), 1u);
  const std::vector<std::string> pictures = run.LinesStarting("uidriver: picture ");
  EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [](const std::string& line) {
    return line.find("A_program_wants_to_use_the_network") != std::string::npos;
  })) << "the question before its answer";
  ExpectEngineSawOneWholeRun();
}

// The first line from `from` on that starts with `start` and holds `part`; the output's end when there is none.
std::vector<std::string>::const_iterator FirstLine(const ProgramRun& run, std::vector<std::string>::const_iterator from,
                                                   const std::string& start, const std::string& part = {}) {
  // An empty `part` is found in every line, so leaving it out tests the start alone. A `from` at
  // the output's end returns that end again, so searches can be chained and only the last one
  // checked. The result points into `run`, which must outlive it.
  return std::find_if(from, run.output.end(), [&](const std::string& line) {
    return line.rfind(start, 0) == 0 && line.find(part) != std::string::npos;
  });
}

// The file's path is handed to the driver before the click on the browse button that needs it, and
// the OK then confirms the choice. Waiting for the preparing stage before the last step keeps the
// main window in view for its picture, and the closing step ends the final message.
TEST_F(RunScenarioTest, AnIsoFilePickedInTheFileDialogBecomesARescueDiscThatGoesThroughItsStagesToItsEnd) {
  // Used twice, as the selector the script waits for and inside the line the driver prints once it
  // is shown, so both must stay the same text.
  const std::string creating = R"(#rescue_disc[status="creating"][stage="preparing_image"])";
  // The scenario's firewall question is answered first, as make run's script does, so that the end's message is the
  // one modal dialog the last step meets.
  const ProgramRun run = Start({},
                               "driver:dialog:allow\nload_page:page_rescue_disc\nclick_button:#create_cd\n"
                               "driver:file:C:\\Users\\user\\Documents\\rescue_disc.iso\n"
                               "driver:click:browse_for_iso\ndriver:dialog:ok\ndriver:await:" +
                                   creating + "\ndriver:dialog:close\n");

  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> journal = Journal();
  const auto created = std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
    return line.rfind(
               "CreateRescueDisk({7F59730D-9215-4C91-B348-50E6E7DB0587}, 0, "
               "C:\\Users\\user\\Documents\\rescue_disc.iso, 5, ",
               0) == 0;
  });
  ASSERT_NE(created, journal.end()) << "the picked file, an ISO file, the toolkit to fetch";
  // The toolkit's folder is compared by its end only, because the search above stopped just before
  // the path. What comes between the two parts is left open.
  EXPECT_TRUE(created->ends_with("\\Setup\\ZemroPEToolkit, 2) -> 0")) << *created;
  EXPECT_EQ(JournalCount("RescueDisk:ChangeRescueDisk("), 5u) << "every stage of the timeline, then the end";

  // The main window is pictured while the task prepares its image, then the end's message.
  const std::string picture(ProgramRun::kPictureLine);
  const auto shown = FirstLine(run, run.output.begin(), "uidriver: element \"" + creating + "\" shown in ");
  // The underscore tells the main window, whose title goes on after the name, from the message
  // below, whose title ends there and is followed directly by the file's extension.
  EXPECT_NE(FirstLine(run, shown, picture, "-_32770-Zemro_"), run.output.end());
  const auto message = FirstLine(run, shown, "uidriver: modal dialog \"MESSAGEBOX\" complete");
  EXPECT_NE(FirstLine(run, message, picture, "-_32770-Zemro.png"), run.output.end());
  // Starts from the message's completion, so the end of the earlier file choice or of the firewall
  // question cannot stand in for it.
  EXPECT_NE(FirstLine(run, message, "uidriver: dialog ended with \"close\""), run.output.end());
  ExpectEngineSawOneWholeRun();
}

}  // namespace
