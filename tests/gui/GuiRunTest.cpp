// The program on an X server of the test's own, as a user starts it on a desktop: the same script gives the
// same pictures as headless while the desktop sees the main window with its title and size and a toaster above
// it without the focus; the window manager's close request takes the window's close path (which ends the
// program when there is no system tray), Ctrl-C ends the program through its exit, and the notification-area
// icon docks in a tray of the test's own with its tooltip and menu; a dialog shows the desktop its caption's title.
// Skips without Xvfb or a display.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "MapWatcher.h"
#include "ProgramProcess.h"
#include "RunToCompletion.h"
#include "TestTray.h"
#include "machine/TemporaryPrefix.h"
#include "x11/testing/XServerTest.h"

namespace guitest {
namespace {

// Guards against a program that never gets there; a run takes a few seconds.
constexpr std::chrono::seconds kRunLimit{150};
constexpr std::chrono::seconds kShowLimit{60};
// The tray of the test's desktop: a panel at the screen's top right giving its icons 24 pixels square.
constexpr uint16_t kTrayIconSide = 24;
constexpr int kTrayRightMargin = 40;
constexpr int kTrayTop = 2;
constexpr xcb_keysym_t kEscapeKeysym = 0xFF1B;
constexpr const char* kScript =
    "load_page:page_status\n"
    "driver:toaster(type=2,title=Update,text=Your protection is up to date.)\n";

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pictures a run wrote, by name.
std::map<std::string, std::string> Pictures(const std::filesystem::path& folder) {
  std::map<std::string, std::string> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    pictures[entry.path().filename().string()] = FileBytes(entry.path());
  }
  return pictures;
}

// A PNG's width and height, from its header chunk.
std::pair<int, int> PngSize(const std::string& png) {
  auto bigEndian = [&](size_t at) {
    return static_cast<int>((static_cast<unsigned char>(png[at]) << 24) |
                            (static_cast<unsigned char>(png[at + 1]) << 16) |
                            (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]));
  };
  return png.size() < 24 ? std::pair{0, 0} : std::pair{bigEndian(16), bigEndian(20)};
}

// The minute of the wall clock, which the status page shows.
int64_t WallClockMinute() {
  return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The program's lines, one a line, for a failure's message.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// The title the driver reported for the main window: `main window visible: class "C", title "T", ...`.
std::string MainWindowTitle(const std::vector<std::string>& output) {
  const std::string start = "uidriver: main window visible: ";
  const std::string marker = "title \"";
  for (const std::string& line : output) {
    const size_t title = line.rfind(start, 0) == 0 ? line.find(marker) : std::string::npos;
    if (title != std::string::npos) {
      const size_t from = title + marker.size();
      return line.substr(from, line.find('"', from) - from);
    }
  }
  return "";
}

// Where the driver found the middle of an element in its window: `element "settings" of the main window at X,Y`,
// or `element "ok" of modal dialog "DIALOG_SETTINGS" at X,Y`.
std::optional<std::pair<int, int>> ElementMiddle(const std::vector<std::string>& output, const std::string& id,
                                                 const std::string& window = "the main window") {
  const std::string start = "uidriver: element \"" + id + "\" of " + window + " at ";
  for (const std::string& line : output) {
    int x = 0;
    int y = 0;
    if (line.rfind(start, 0) == 0 && std::sscanf(line.c_str() + start.size(), "%d,%d", &x, &y) == 2) {
      return std::pair{x, y};
    }
  }
  return std::nullopt;
}

// The picture the driver wrote of a window of `size` once it had loaded each page, by page: a step's pictures
// follow its `page "P" loaded`, one for each visible window.
std::map<std::string, std::filesystem::path> PicturesOfLoadedPages(const std::vector<std::string>& output,
                                                                   std::pair<int, int> size) {
  const std::string start = "uidriver: page \"";
  const std::string end = "\" loaded";
  const std::string picture = "uidriver: picture ";
  std::map<std::string, std::filesystem::path> pictures;
  std::string page;
  for (const std::string& line : output) {
    if (line.rfind(start, 0) == 0 && line.ends_with(end)) {
      page = line.substr(start.size(), line.size() - start.size() - end.size());
    } else if (line.rfind(picture, 0) == 0 && !page.empty()) {
      const std::filesystem::path path = line.substr(picture.size());
      if (PngSize(FileBytes(path)) == size) {
        pictures.emplace(page, path);
      }
    }
  }
  return pictures;
}

// The first picture of a window of `size` the driver wrote after a line starting with `after`.
std::optional<std::filesystem::path> PictureAfter(const std::vector<std::string>& output, const std::string& after,
                                                  std::pair<int, int> size) {
  const std::string picture = "uidriver: picture ";
  const auto said =
      std::find_if(output.begin(), output.end(), [&](const std::string& line) { return line.rfind(after, 0) == 0; });
  for (auto line = said; line != output.end(); ++line) {
    if (line->rfind(picture, 0) == 0 && PngSize(FileBytes(line->substr(picture.size()))) == size) {
      return line->substr(picture.size());
    }
  }
  return std::nullopt;
}

// The picture's pixels in the region, 0xRRGGBB each, rows top first; empty when it has no such region.
std::vector<uint32_t> PictureRegion(const std::filesystem::path& png, const Region& region) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  std::vector<uint32_t> pixels;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && region.x >= 0 && region.y >= 0 &&
      region.x + region.width <= cairo_image_surface_get_width(image) &&
      region.y + region.height <= cairo_image_surface_get_height(image)) {
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = region.y; y < region.y + region.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = region.x; x < region.x + region.width; ++x) {
        pixels.push_back(row[x] & 0xFFFFFF);
      }
    }
  }
  cairo_surface_destroy(image);
  return pixels;
}

bool Framed(const MappedWindow& window) { return !window.overrideRedirect && !window.name.empty(); }

class GuiRunTest : public x11test::XServerTest {
 protected:
  // A fresh machine prefix of its own for each run.
  std::filesystem::path MakeMachine(const std::string& name, const std::vector<std::string>& options = {}) {
    const std::filesystem::path machine = prefix_.Root() / name;
    std::vector<std::string> command{ZM_MKPREFIX,      machine.string(), "--engine-library",
                                     ZM_DATA_LIBRARY,  "--html-engine",  ZM_ENGINE_MODULE,
                                     "--modules-from", ZM_PACKED_PREFIX, "--keep-journal"};
    command.insert(command.end(), options.begin(), options.end());
    EXPECT_EQ(testsupport::RunToCompletion(command), 0);
    return machine;
  }

  // The driven run of the script in `machine`; its pictures go to machine/out.
  std::vector<std::string> RunScript(const std::filesystem::path& machine, const std::string& backend, int& status,
                                     const char* text = kScript) {
    const std::filesystem::path script = machine / "driver-script";
    std::ofstream(script) << text;
    std::filesystem::create_directories(machine / "out");
    ProgramProcess program(
        ZM_PROGRAM,
        {"ZM_PREFIX=" + machine.string(), "ZM_DRIVER_SCRIPT=" + script.string(),
         "ZM_DRIVER_OUT=" + (machine / "out").string(), "ZM_BACKEND=" + backend, "DISPLAY=" + Display()},
        machine / "output.txt");
    status = program.WaitAtMost(kRunLimit);
    return program.OutputLines();
  }

  // The program on the desktop for a user: no driver, no script.
  std::unique_ptr<ProgramProcess> StartForAUser(const std::filesystem::path& machine) {
    return std::make_unique<ProgramProcess>(
        ZM_PROGRAM,
        std::vector<std::string>{"ZM_PREFIX=" + machine.string(), "ZM_DRIVER_SCRIPT=", "ZM_BACKEND=x11",
                                 "DISPLAY=" + Display()},
        machine / "output.txt");
  }

  // The first framed window the desktop saw mapped, the main window; nothing when none came within the bound.
  static std::optional<MappedWindow> AwaitMainWindow(MapWatcher& desktop) {
    if (!desktop.WaitFor(
            [](const std::vector<MappedWindow>& mapped) { return std::any_of(mapped.begin(), mapped.end(), Framed); },
            kShowLimit)) {
      return std::nullopt;
    }
    const std::vector<MappedWindow> mapped = desktop.Mapped();
    return *std::find_if(mapped.begin(), mapped.end(), Framed);
  }

  // The program started for a user on a machine of its own, the desktop watched from before it starts, and the
  // main window it showed (none when it did not start or show one in time).
  struct ShownProgram {
    ShownProgram(GuiRunTest& test, const std::string& name)
        : machine(test.MakeMachine(name)),
          desktop(Display()),
          program(test.StartForAUser(machine)),
          mainWindow(program->Started() ? AwaitMainWindow(desktop) : std::nullopt) {}

    std::filesystem::path machine;
    MapWatcher desktop;
    std::unique_ptr<ProgramProcess> program;
    std::optional<MappedWindow> mainWindow;
  };

  // The main window's settings link clicked on the desktop and the settings window it opened beside the main
  // window; nothing when either did not show within the bound.
  static std::optional<MappedWindow> OpenSettingsWindow(MapWatcher& desktop, const MappedWindow& mainWindow,
                                                        std::pair<int, int> link) {
    const auto [left, top] = desktop.Origin(mainWindow.id);
    desktop.ClickAt(left + link.first, top + link.second);
    const auto isSettings = [&](const MappedWindow& window) {
      return !window.overrideRedirect && window.id != mainWindow.id;
    };
    if (!desktop.WaitFor(
            [&](const std::vector<MappedWindow>& shown) { return std::any_of(shown.begin(), shown.end(), isSettings); },
            kShowLimit)) {
      return std::nullopt;
    }
    const std::vector<MappedWindow> mapped = desktop.Mapped();
    return *std::find_if(mapped.begin(), mapped.end(), isSettings);
  }

  // Waits until the engine's journal has a line starting with `start`; false when the bound passed first.
  static bool WaitForJournal(const std::filesystem::path& machine, const std::string& start) {
    const auto giveUp = std::chrono::steady_clock::now() + kShowLimit;
    while (JournalCount(machine, start) == 0) {
      if (std::chrono::steady_clock::now() > giveUp) {
        return false;
      }
    }
    return true;
  }

  static size_t JournalCount(const std::filesystem::path& machine, const std::string& start) {
    std::ifstream journal(machine / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/journal.txt");
    size_t count = 0;
    for (std::string line; std::getline(journal, line);) {
      count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
  }

  // A tray at the top right of the screen, there before the program starts.
  std::unique_ptr<TestTray> StartTray() {
    const Region screen = MapWatcher(Display()).Screen();
    return std::make_unique<TestTray>(Display(), kTrayIconSide, screen.width - kTrayRightMargin, kTrayTop);
  }

  // The first window mapped outside the window manager's control after the first `seen` windows the desktop
  // saw; nothing when none came within the bound.
  static std::optional<MappedWindow> AwaitPopupAfter(MapWatcher& desktop, size_t seen) {
    const auto popup = [](const MappedWindow& window) { return window.overrideRedirect; };
    if (!desktop.WaitFor(
            [&](const std::vector<MappedWindow>& mapped) {
              return mapped.size() > seen &&
                     std::any_of(mapped.begin() + static_cast<std::ptrdiff_t>(seen), mapped.end(), popup);
            },
            kShowLimit)) {
      return std::nullopt;
    }
    const std::vector<MappedWindow> mapped = desktop.Mapped();
    return *std::find_if(mapped.begin() + static_cast<std::ptrdiff_t>(seen), mapped.end(), popup);
  }

  // Where the window stands once the program placed it: a window is mapped before its page has sized it, so it
  // is read back until it is more than the pixel it starts as; each look is a round trip of its own.
  static Region PlacedBounds(MapWatcher& desktop, xcb_window_t id) {
    const auto until = std::chrono::steady_clock::now() + kShowLimit;
    Region bounds = desktop.Bounds(id);
    while ((bounds.width <= 1 || bounds.height <= 1) && std::chrono::steady_clock::now() < until) {
      bounds = desktop.Bounds(id);
    }
    return bounds;
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(GuiRunTest, TheSameScriptOnTheDisplayGivesTheHeadlessPicturesAndShowsTheMainWindowAndAToasterAboveIt) {
  const std::filesystem::path headless = MakeMachine("headless");
  const std::filesystem::path shown = MakeMachine("x11");
  const int64_t firstMinute = WallClockMinute();
  int headlessStatus = -1;
  RunScript(headless, "headless", headlessStatus);
  MapWatcher desktop(Display());
  int shownStatus = -1;
  const std::vector<std::string> output = RunScript(shown, "x11", shownStatus);
  // The status page's clock shows the minute: pictures of runs on both sides of a minute's turn differ there.
  const bool oneMinute = WallClockMinute() == firstMinute;
  ASSERT_EQ(headlessStatus, 0);
  ASSERT_EQ(shownStatus, 0);

  const std::map<std::string, std::string> headlessPictures = Pictures(headless / "out");
  const std::map<std::string, std::string> shownPictures = Pictures(shown / "out");
  ASSERT_FALSE(shownPictures.empty());
  EXPECT_EQ(shownPictures.size(), headlessPictures.size());
  for (const auto& [name, bytes] : shownPictures) {
    const auto same = headlessPictures.find(name);
    ASSERT_NE(same, headlessPictures.end()) << name << " was written only on the display";
    EXPECT_TRUE(same->second == bytes || !oneMinute) << name << " differs from the headless one";
  }

  const std::string title = MainWindowTitle(output);
  ASSERT_FALSE(title.empty());
  const std::vector<MappedWindow> mapped = desktop.Mapped();
  const auto mainWindow = std::find_if(mapped.begin(), mapped.end(), [&](const MappedWindow& window) {
    return window.name == title && !window.overrideRedirect;
  });
  ASSERT_NE(mainWindow, mapped.end()) << "no X window named \"" << title << "\" was mapped";
  const bool pictureOfItsSize = std::any_of(shownPictures.begin(), shownPictures.end(), [&](const auto& entry) {
    return PngSize(entry.second) == std::pair{mainWindow->width, mainWindow->height};
  });
  EXPECT_TRUE(pictureOfItsSize) << "the X window has the size of the layer's window, whose picture the driver wrote";

  const bool toasterAbove = std::any_of(mapped.begin(), mapped.end(), [&](const MappedWindow& window) {
    return window.overrideRedirect && !window.focused && window.stackedAt > mainWindow->stackedAt;
  });
  EXPECT_TRUE(toasterAbove) << "the toaster shows above the main window without taking the focus";
}

// The clean-up's caption has no text of its own: the title its opener gives it is all the desktop can show.
TEST_F(GuiRunTest, ADialogWhoseCaptionHasNoTextIdCarriesItsCaptionsTitleOnTheDesktop) {
  const std::filesystem::path shown = MakeMachine("untitled");
  MapWatcher desktop(Display());
  int status = -1;
  const std::vector<std::string> output =
      RunScript(shown, "x11", status, "load_page:page_status\napp:show_fw_cleanup\ndriver:dialog:cancel\n");
  ASSERT_EQ(status, 0);
  const std::string opened = "uidriver: window opened: class \"#32770\", title \"Firewall clean-up\"";
  EXPECT_NE(std::find(output.begin(), output.end(), opened), output.end())
      << "the driver saw the dialog open; it said:\n"
      << Joined(output);
  const std::vector<MappedWindow> mapped = desktop.Mapped();
  const bool titled = std::any_of(mapped.begin(), mapped.end(), [](const MappedWindow& window) {
    return !window.overrideRedirect && window.name == "Firewall clean-up";
  });
  EXPECT_TRUE(titled) << "an X window titled \"Firewall clean-up\" was mapped";
}

TEST_F(GuiRunTest, TheWindowManagersCloseTakesTheMainWindowsCloseAndCtrlCEndsTheProgramThroughItsExit) {
  // The tray icon brings the hidden window back.
  const std::unique_ptr<TestTray> tray = StartTray();
  ShownProgram run(*this, "desktop");
  ASSERT_TRUE(run.program->Started());
  ASSERT_TRUE(run.mainWindow.has_value());
  const MappedWindow mainWindow = *run.mainWindow;

  run.desktop.RequestDelete(mainWindow.id);
  EXPECT_TRUE(run.desktop.WaitForUnmap(mainWindow.id, kShowLimit)) << "the close hides the main window";

  run.program->Signal(SIGINT);
  EXPECT_EQ(run.program->WaitAtMost(kRunLimit), 0);
  EXPECT_EQ(JournalCount(run.machine, "Disconnect() -> 0"), 1U) << "the program left through its exit";
}

// Hidden with no tray icon to bring it back, the window would leave a program nobody can reach.
TEST_F(GuiRunTest, WithoutASystemTrayTheMainWindowsCloseEndsTheProgramThroughItsExitAndSaysSoOnce) {
  ShownProgram run(*this, "no-tray");
  ASSERT_TRUE(run.program->Started());
  ASSERT_TRUE(run.mainWindow.has_value());

  run.desktop.RequestDelete(run.mainWindow->id);
  EXPECT_EQ(run.program->WaitAtMost(kRunLimit), 0) << "the close ended the program";
  EXPECT_EQ(JournalCount(run.machine, "Disconnect() -> 0"), 1U) << "the program left through its exit";
  const std::vector<std::string> said = run.program->ErrorLines();
  EXPECT_EQ(std::count(said.begin(), said.end(),
                       "zemroui: there is no system tray to bring the main window back from, so closing it ends the "
                       "program"),
            1);
}

// The tray of the test's desktop sizes the icon by its window's least size, as a common panel's tray does.
TEST_F(GuiRunTest, OnADesktopsTrayTheIconDocksAtTheTraysSizeItsTooltipStaysOnScreenAndEscapeClosesItsMenu) {
  const std::unique_ptr<TestTray> tray = StartTray();
  ShownProgram run(*this, "tray");
  ASSERT_TRUE(run.program->Started());
  ASSERT_TRUE(run.mainWindow.has_value());
  const xcb_window_t icon = tray->WaitForIcon(kShowLimit);
  ASSERT_NE(icon, XCB_NONE) << "the icon asked the tray to dock it";
  const Region placed = tray->Placed(icon);
  EXPECT_EQ(placed.width, kTrayIconSide);
  EXPECT_EQ(placed.height, kTrayIconSide);

  const size_t beforeTooltip = run.desktop.Mapped().size();
  run.desktop.MoveTo(placed.x + 4, placed.y + 4);
  const std::optional<MappedWindow> tooltip = AwaitPopupAfter(run.desktop, beforeTooltip);
  ASSERT_TRUE(tooltip.has_value()) << "the pointer resting on the icon opens its tooltip";
  const Region bounds = PlacedBounds(run.desktop, tooltip->id);
  const Region screen = run.desktop.Screen();
  EXPECT_GT(bounds.width, 1);
  EXPECT_GE(bounds.x, 0);
  EXPECT_GE(bounds.y, 0);
  EXPECT_LE(bounds.x + bounds.width, screen.width);
  EXPECT_LE(bounds.y + bounds.height, screen.height);
  EXPECT_GE(bounds.y, placed.y + kTrayIconSide / 2) << "below the icon of a tray at the top, not over it";

  const size_t beforeMenu = run.desktop.Mapped().size();
  run.desktop.ClickAt(placed.x + 4, placed.y + 4, 3);
  const std::optional<MappedWindow> menu = AwaitPopupAfter(run.desktop, beforeMenu);
  ASSERT_TRUE(menu.has_value()) << "the right button opens the tray menu";
  EXPECT_TRUE(run.desktop.WaitForUnmap(tooltip->id, kShowLimit)) << "the tooltip goes when the menu opens";
  // The menu takes the keyboard just after it shows; a press before that goes to the window under the pointer,
  // so Escape is pressed again until the menu goes or the bound passes.
  bool closed = false;
  for (const auto giveUp = std::chrono::steady_clock::now() + kShowLimit;
       !closed && std::chrono::steady_clock::now() < giveUp;) {
    ASSERT_TRUE(run.desktop.PressKey(kEscapeKeysym));
    closed = run.desktop.WaitForUnmap(menu->id, std::chrono::seconds(1));
  }
  EXPECT_TRUE(closed) << "Escape closes the menu";

  run.program->Signal(SIGINT);
  EXPECT_EQ(run.program->WaitAtMost(kRunLimit), 0);
}

TEST_F(GuiRunTest, AClickThroughTheServerOnTheCaptionsSettingsLinkOpensTheSettingsWindow) {
  const std::filesystem::path located = MakeMachine("located");
  int locatedStatus = -1;
  const std::vector<std::string> output = RunScript(located, "headless", locatedStatus, "driver:locate:settings\n");
  ASSERT_EQ(locatedStatus, 0);
  const std::optional<std::pair<int, int>> link = ElementMiddle(output, "settings");
  ASSERT_TRUE(link.has_value()) << "the driver says where the caption's settings link lies";

  ShownProgram run(*this, "clicked");
  ASSERT_TRUE(run.program->Started());
  ASSERT_TRUE(run.mainWindow.has_value());
  const MappedWindow mainWindow = *run.mainWindow;

  EXPECT_TRUE(OpenSettingsWindow(run.desktop, mainWindow, *link).has_value())
      << "the link's command opens the settings window beside the main window";

  run.program->Signal(SIGINT);
  EXPECT_EQ(run.program->WaitAtMost(kRunLimit), 0);
}

TEST_F(GuiRunTest, TextTypedThroughTheServerIntoTheSettingsWindowIsStoredWhenItsOkIsClicked) {
  const std::filesystem::path located = MakeMachine("located");
  int locatedStatus = -1;
  const std::vector<std::string> output =
      RunScript(located, "headless", locatedStatus,
                "driver:locate:settings\nframe:settings:IDR_HTM_DIALOG_SETTINGS\ndriver:locate:owner_name\n"
                "driver:locate:ok\ndriver:dialog:cancel\n");
  ASSERT_EQ(locatedStatus, 0);
  const std::string settingsWindow = "modal dialog \"DIALOG_SETTINGS\"";
  const std::optional<std::pair<int, int>> link = ElementMiddle(output, "settings");
  const std::optional<std::pair<int, int>> field = ElementMiddle(output, "owner_name", settingsWindow);
  const std::optional<std::pair<int, int>> ok = ElementMiddle(output, "ok", settingsWindow);
  ASSERT_TRUE(link && field && ok) << "the driver says where the link, the owner's name field and OK lie";

  ShownProgram run(*this, "typed");
  ASSERT_TRUE(run.program->Started());
  ASSERT_TRUE(run.mainWindow.has_value());
  const std::optional<MappedWindow> settings = OpenSettingsWindow(run.desktop, *run.mainWindow, *link);
  ASSERT_TRUE(settings.has_value());

  const auto [left, top] = run.desktop.Origin(settings->id);
  run.desktop.ClickAt(left + field->first, top + field->second);
  ASSERT_TRUE(run.desktop.TypeKeys("Ada Lovelace 1815"));
  run.desktop.ClickAt(left + ok->first, top + ok->second);
  EXPECT_TRUE(run.desktop.WaitForUnmap(settings->id, kShowLimit)) << "OK closes the settings window";

  run.program->Signal(SIGINT);
  EXPECT_EQ(run.program->WaitAtMost(kRunLimit), 0);
  EXPECT_EQ(JournalCount(run.machine, "SetPropertyString(zemrocfg://zemro5/Common/OwnerName, Ada Lovelace 1815) -> 0"),
            1U)
      << "the text typed reached the field and OK stored it";
}

// The driver finds the task bar's items and the contents frame headless and draws the main window with each page;
// a click through the server on an item then shows that page in the X window as headless.
TEST_F(GuiRunTest, ClicksThroughTheServerOnTheTaskBarsUpdateAndStoreItemsChangeThePage) {
  struct Row {
    const char* item;
    const char* page;
  };
  const Row rows[] = {{"update_item", "page_update"}, {"store", "page_appstore"}};
  std::string script = "driver:locate:contents\n";
  for (const Row& row : rows) {
    script += std::string("driver:locate:") + row.item + "\nload_page:" + row.page + "\n";
  }
  const std::filesystem::path headless = MakeMachine("pages");
  int headlessStatus = -1;
  const std::vector<std::string> output = RunScript(headless, "headless", headlessStatus, script.c_str());
  ASSERT_EQ(headlessStatus, 0);
  const std::optional<std::pair<int, int>> contents = ElementMiddle(output, "contents");
  ASSERT_TRUE(contents.has_value()) << "the driver says where the contents frame lies";
  // Well inside the frame, whose page is all that a click on an item changes there.
  const Region region{contents->first - 200, contents->second - 150, 400, 300};

  ShownProgram run(*this, "clicked-pages");
  ASSERT_TRUE(run.program->Started());
  ASSERT_TRUE(run.mainWindow.has_value());
  const MappedWindow mainWindow = *run.mainWindow;
  const std::map<std::string, std::filesystem::path> pictures =
      PicturesOfLoadedPages(output, {mainWindow.width, mainWindow.height});

  const auto [left, top] = run.desktop.Origin(mainWindow.id);
  std::vector<uint32_t> before = run.desktop.Pixels(mainWindow.id, region);
  for (const Row& row : rows) {
    const std::optional<std::pair<int, int>> item = ElementMiddle(output, row.item);
    ASSERT_TRUE(item.has_value()) << "the driver says where " << row.item << " lies";
    const auto picture = pictures.find(row.page);
    ASSERT_NE(picture, pictures.end()) << "no headless picture of the main window with " << row.page;
    const std::vector<uint32_t> page = PictureRegion(picture->second, region);
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page, before) << row.page << " looks as the page before it: its click would show nothing";
    run.desktop.ClickAt(left + item->first, top + item->second);
    EXPECT_TRUE(run.desktop.WaitForPixels(mainWindow.id, region, page, kShowLimit))
        << "the X window shows " << row.page << " as the headless run drew it";
    before = page;
  }

  run.program->Signal(SIGINT);
  EXPECT_EQ(run.program->WaitAtMost(kRunLimit), 0);
}

// The program on a desktop with a window manager (openbox) and a tray of the test's own, driven by the server's
// pointer as a user drives it: the window manager frames the program's windows, so they are found among the
// windows it manages.
class DesktopRunTest : public GuiRunTest {
 protected:
  static void SetUpTestSuite() {
    GuiRunTest::SetUpTestSuite();
    if (!Display().empty() && std::filesystem::exists(kWindowManager)) {
      windowManager_ = new ProgramProcess(kWindowManager, {"DISPLAY=" + Display()}, WindowManagerOutput());
    }
  }
  static void TearDownTestSuite() {
    delete windowManager_;
    windowManager_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove(WindowManagerOutput(), ignored);
    std::filesystem::remove(WindowManagerOutput().string() + ".stderr", ignored);
    GuiRunTest::TearDownTestSuite();
  }
  void SetUp() override {
    GuiRunTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    if (windowManager_ == nullptr) {
      GTEST_SKIP() << "no window manager: " << kWindowManager << " is not installed";
    }
    ASSERT_TRUE(MapWatcher(Display()).WaitForWindowManager(kShowLimit)) << "the window manager started";
  }

  static std::filesystem::path WindowManagerOutput() {
    return std::filesystem::temp_directory_path() / ("zm-gui-openbox-" + std::to_string(::getpid()) + ".txt");
  }

  // Where the driver, headless, finds each of `targets` after the script's steps before it: "settings" for an id
  // or "(selector)" for a selector; the script is the steps and locates in the order given.
  std::map<std::string, std::pair<int, int>> Locate(const std::string& steps, const std::vector<std::string>& targets,
                                                    std::vector<std::string>* said = nullptr) {
    std::string script = steps;
    for (const std::string& target : targets) {
      script += target.front() == '(' ? "driver:locate" + target + "\n" : "driver:locate:" + target + "\n";
    }
    int status = -1;
    const std::vector<std::string> output =
        RunScript(MakeMachine("located-" + std::to_string(++located_)), "headless", status, script.c_str());
    std::map<std::string, std::pair<int, int>> places;
    for (const std::string& target : targets) {
      const std::string id = target.front() == '(' ? target.substr(1, target.size() - 2) : target;
      if (const auto middle = ElementMiddle(output, id)) {
        places[target] = *middle;
      }
    }
    if (said != nullptr) {
      *said = output;
    }
    return places;
  }

  // The program started for a user on the desktop and its main window as the window manager manages it.
  struct ManagedProgram {
    ManagedProgram(DesktopRunTest& test, const std::string& name, const std::vector<std::string>& options = {})
        : machine(test.MakeMachine(name, options)), desktop(Display()), program(test.StartForAUser(machine)) {
      mainWindow = desktop.WaitForClient(
          [](xcb_window_t, const std::string& title) { return title == kMainWindowTitle; }, kShowLimit);
      if (mainWindow != XCB_NONE) {
        PlacedBounds(desktop, mainWindow);
      }
    }
    ~ManagedProgram() {
      program->Signal(SIGINT);
      program->WaitAtMost(kRunLimit);
    }
    // The point of the main window the driver gave, clicked on the screen.
    void Click(std::pair<int, int> point) {
      const auto [left, top] = desktop.Origin(mainWindow);
      desktop.ClickAt(left + point.first, top + point.second);
    }
    bool WaitForJournal(const std::string& start) const { return GuiRunTest::WaitForJournal(machine, start); }
    // A window the window manager manages beside the main window, named `title` when one is given.
    xcb_window_t WaitForOtherWindow(const std::string& title = "") {
      return desktop.WaitForClient(
          [&](xcb_window_t id, const std::string& name) {
            return id != mainWindow && (title.empty() || name == title);
          },
          kShowLimit);
    }

    std::filesystem::path machine;
    MapWatcher desktop;
    std::unique_ptr<ProgramProcess> program;
    xcb_window_t mainWindow = XCB_NONE;
  };

  // Each headless run that locates elements gets a machine of its own.
  int located_ = 0;
  static constexpr const char* kWindowManager = "/usr/bin/openbox";
  static constexpr const char* kMainWindowTitle = "Zemro Free Antivirus";
  static inline ProgramProcess* windowManager_ = nullptr;
};

TEST_F(DesktopRunTest, TheTrayIconIsDrawnAndTheMainWindowCarriesTheProgramsIcon) {
  const std::unique_ptr<TestTray> tray = StartTray();
  ManagedProgram run(*this, "icons");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  const xcb_window_t icon = tray->WaitForIcon(kShowLimit);
  ASSERT_NE(icon, XCB_NONE);
  const Region side{0, 0, kTrayIconSide, kTrayIconSide};
  EXPECT_TRUE(run.desktop.WaitForPixelsThat(
      icon, side,
      [](const std::vector<uint32_t>& pixels) {
        return !pixels.empty() && std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels[0]; });
      },
      kShowLimit))
      << "the tray icon draws a picture, not one empty colour";
  const std::vector<uint32_t> property = run.desktop.Property(run.mainWindow, "_NET_WM_ICON");
  ASSERT_GE(property.size(), 2u) << "the main window has an icon";
  ASSERT_GT(property[0], 0u);
  ASSERT_EQ(property.size(), 2 + static_cast<size_t>(property[0]) * property[1]);
  EXPECT_TRUE(std::any_of(property.begin() + 2, property.end(), [](uint32_t pixel) { return (pixel >> 24) != 0; }))
      << "the icon is not transparent all over";
}

TEST_F(DesktopRunTest, AClickOnATileRunsItsCommandAndItsChangeLinkOpensTheMenuBelowIt) {
  std::vector<std::string> said;
  const auto places = Locate("", {"scan_now", "change_tile", "protection_item"}, &said);
  const auto subMenu = Locate("driver:press:protection_item\n", {"menu_status"});
  ASSERT_EQ(places.size(), 3u);
  ASSERT_EQ(subMenu.size(), 1u);
  ManagedProgram run(*this, "tiles");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  const auto change = places.at("change_tile");
  // Just below the link, where the menu hangs from it: the tile's colour before, the menu's white after.
  const Region below{change.first - 10, change.second + 14, 20, 20};
  const Region bounds = run.desktop.Bounds(run.mainWindow);
  const std::optional<std::filesystem::path> home =
      PictureAfter(said, "uidriver: element \"scan_now\"", {bounds.width, bounds.height});
  ASSERT_TRUE(home.has_value()) << "the driver pictured the home page";
  const std::vector<uint32_t> tile = PictureRegion(*home, below);
  ASSERT_FALSE(tile.empty());

  run.Click(places.at("scan_now"));
  EXPECT_TRUE(run.WaitForJournal("GetPropertyInt(zemrocfg://zemro5/SmartScan/VirusesEnabled)"))
      << "the tile's command, the smart scan, ran";

  run.Click(places.at("protection_item"));
  run.Click(subMenu.at("menu_status"));
  // As a user, the test clicks the link once it sees the tile there again.
  ASSERT_TRUE(run.desktop.WaitForPixels(run.mainWindow, below, tile, kShowLimit))
      << "the home page shows its tiles again";
  run.Click(change);
  const auto mostlyWhite = [](const std::vector<uint32_t>& pixels) {
    return !pixels.empty() &&
           std::count(pixels.begin(), pixels.end(), 0xFFFFFFu) * 2 >= static_cast<std::ptrdiff_t>(pixels.size());
  };
  EXPECT_TRUE(run.desktop.WaitForPixelsThat(run.mainWindow, below, mostlyWhite, kShowLimit))
      << "the tile menu opened below the Change link";
}

// The loading face's grey, which the web windows show until their pages are pictured.
constexpr uint32_t kLoadingFaceGrey = 0xF2F2F2;

// Tools, then "My account", clicked as a user clicks them: the account page's web window, whose page the in-process
// browser does not have yet, shows the loading face over its box at once, never the portal's white around a window
// left at the pixel it was made with.
TEST_F(DesktopRunTest, MyAccountsWebWindowShowsTheLoadingFaceWhileItsPageIsAwaited) {
  const auto tools = Locate("", {"tools_item"});
  const auto menu = Locate("driver:press:tools_item\n", {"menu_account"});
  const auto portal = Locate("load_page:page_account\n", {"my_account"});
  ASSERT_EQ(tools.size(), 1u);
  ASSERT_EQ(menu.size(), 1u);
  ASSERT_EQ(portal.size(), 1u);
  ManagedProgram run(*this, "account");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  run.Click(tools.at("tools_item"));
  run.Click(menu.at("menu_account"));
  const auto [middleX, middleY] = portal.at("my_account");
  const Region middle{middleX - 20, middleY - 10, 40, 20};
  EXPECT_TRUE(run.desktop.WaitForPixelsThat(
      run.mainWindow, middle,
      [](const std::vector<uint32_t>& pixels) {
        return !pixels.empty() &&
               std::all_of(pixels.begin(), pixels.end(), [](uint32_t pixel) { return pixel == kLoadingFaceGrey; });
      },
      kShowLimit))
      << "the web window's box shows the loading face";
}

// Tools, "Secure VPN", its "Choose" and a location in the list that opens, clicked as a user clicks them: the
// behaviour puts the locations' items straight into the popup, and a click on one connects there.
TEST_F(DesktopRunTest, ALocationClickedInTheVpnPagesListIsTheOneItConnectsTo) {
  const std::string frankfurt = "(#popup > li:nth-child(3))";
  const auto tools = Locate("", {"tools_item"});
  const auto menu = Locate("driver:press:tools_item\n", {"menu_tunnelix"});
  const auto page = Locate("load_page:page_tunnelix\n", {"dropdown"});
  const auto list = Locate("load_page:page_tunnelix\nclick_button:#dropdown\n", {frankfurt});
  ASSERT_EQ(tools.size(), 1u);
  ASSERT_EQ(menu.size(), 1u);
  ASSERT_EQ(page.size(), 1u);
  ASSERT_EQ(list.size(), 1u);
  ManagedProgram run(*this, "vpn-location");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  run.Click(tools.at("tools_item"));
  run.Click(menu.at("menu_tunnelix"));
  run.Click(page.at("dropdown"));
  run.Click(list.at(frankfurt));
  EXPECT_TRUE(run.WaitForJournal("ConnectTunnelix(2)")) << "the VPN connects to the location clicked, Frankfurt";
}

// The controls that did nothing under a real pointer: the home page's "More", the caption's "Upgrade" and "Share",
// My Zemro's "Open your account" and the Scan page's three special-scan "Settings" each show what the driver's
// click shows: the page as the headless run drew it, or a window of its own.
TEST_F(DesktopRunTest, TheHeaderCaptionAndSpecialScanControlsOpenTheirPagesAndWindowsUnderRealClicks) {
  const auto home = Locate("", {"show_desc", "upgrade", "share", "myzemro_anchor", "scan_item"});
  const auto account = Locate("click_button:#myzemro_anchor\n", {"(#myzemro_context li)"});
  const auto scanMenu = Locate("driver:press:scan_item\n", {"menu_scan"});
  std::vector<std::string> scanSaid;
  const auto scan = Locate("load_page:page_scan\n",
                           {"(.ssaver #settings)", "(.explorer #settings)", "(.smart #settings)"}, &scanSaid);
  ASSERT_EQ(home.size(), 5u);
  ASSERT_EQ(account.size(), 1u);
  ASSERT_EQ(scanMenu.size(), 1u);
  ASSERT_EQ(scan.size(), 3u);
  // What the driver's click showed of the page: its picture taken after the step.
  const auto shownAfter = [&](const std::string& steps) {
    std::vector<std::string> said;
    Locate(steps, {}, &said);
    return said;
  };
  const std::vector<std::string> moreSaid = shownAfter("click_button:#show_desc\n");
  const std::vector<std::string> upgradeSaid = shownAfter("click_button:#upgrade\n");
  const std::vector<std::string> accountSaid =
      shownAfter("click_button:#myzemro_anchor\nclick_button:#myzemro_context li\n");

  ManagedProgram run(*this, "controls");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  const Region bounds = run.desktop.Bounds(run.mainWindow);
  const std::pair<int, int> size{bounds.width, bounds.height};
  // The top of the contents beside the menu: the header's account line and description, or a page's title.
  const Region top{180, 40, 420, 70};
  // What the top shows before a user's clicks, read before them: once they are made, the window may show their
  // result at any moment.
  const auto topNow = [&] { return run.desktop.Pixels(run.mainWindow, top); };
  const auto expectShown = [&](const std::vector<uint32_t>& before, const std::vector<std::string>& said,
                               const std::string& after, const char* what) {
    const std::optional<std::filesystem::path> picture = PictureAfter(said, after, size);
    ASSERT_TRUE(picture.has_value()) << "the driver pictured " << what;
    const std::vector<uint32_t> page = PictureRegion(*picture, top);
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page, before) << what << " looks as before: the click would show nothing";
    EXPECT_TRUE(run.desktop.WaitForPixels(run.mainWindow, top, page, kShowLimit))
        << "the window shows " << what << " as the driver's click drew it";
  };
  const auto command = [](const std::string& step) { return "uidriver: command \"" + step + "\""; };

  std::vector<uint32_t> before = topNow();
  run.Click(home.at("show_desc"));
  expectShown(before, moreSaid, command("click_button:#show_desc"), "the home page's description");
  before = topNow();
  run.Click(home.at("scan_item"));
  run.Click(scanMenu.at("menu_scan"));
  expectShown(before, scanSaid, "uidriver: page \"page_scan\" loaded", "the Scan page");
  const std::pair<const char*, const char*> settings[] = {{"(.ssaver #settings)", "Screen-saver scan settings"},
                                                          {"(.explorer #settings)", "Scan settings"},
                                                          {"(.smart #settings)", "Scan settings"}};
  for (const auto& [button, title] : settings) {
    run.Click(scan.at(button));
    const xcb_window_t window = run.WaitForOtherWindow(title);
    EXPECT_NE(window, XCB_NONE) << button << " opens the window \"" << title << "\"";
    if (window == XCB_NONE) {
      continue;
    }
    run.desktop.RequestDelete(window);
    EXPECT_TRUE(
        run.desktop.WaitForNoClient([&](xcb_window_t id, const std::string&) { return id == window; }, kShowLimit))
        << "the window closes before the next button is clicked";
  }

  before = topNow();
  run.Click(home.at("upgrade"));
  expectShown(before, upgradeSaid, command("click_button:#upgrade"), "the store page");
  before = topNow();
  run.Click(home.at("myzemro_anchor"));
  run.Click(account.at("(#myzemro_context li)"));
  expectShown(before, accountSaid, command("click_button:#myzemro_context li"), "the account page");

  run.Click(home.at("share"));
  const xcb_window_t share = run.WaitForOtherWindow();
  EXPECT_NE(share, XCB_NONE) << "Share opens its window";
  if (share != XCB_NONE) {
    run.desktop.RequestDelete(share);
    EXPECT_TRUE(
        run.desktop.WaitForNoClient([&](xcb_window_t id, const std::string&) { return id == share; }, kShowLimit));
  }
}

// The program's remote-content dialogs: a 640 x 480 page in a frame of one pixel each side.
constexpr int kRemoteContentDialogWidth = 642;
constexpr int kRemoteContentDialogHeight = 482;
// The dialogs' caption: one line of title on the frame's blue, 34 pixels high under the frame's top pixel.
constexpr uint32_t kCaptionBlue = 0x1D3C6E;
constexpr int kCaptionBottom = 35;

// "Share" waits for its remote content in a dialog of the size of the others, whose caption holds the edition's
// name on one line: just below the caption the page begins, not a second line of the title on the caption's blue.
TEST_F(DesktopRunTest, SharesDialogWaitsForItsContentAtTheRemoteContentDialogsSizeWithItsTitleWhole) {
  const auto home = Locate("", {"share"});
  ASSERT_EQ(home.size(), 1u);
  ManagedProgram run(*this, "share");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  run.Click(home.at("share"));
  const xcb_window_t share = run.WaitForOtherWindow(kMainWindowTitle);
  ASSERT_NE(share, XCB_NONE) << "Share opens its window, titled with the edition's name";
  Region bounds;
  EXPECT_TRUE(run.desktop.WaitForBounds(
      share,
      [&](const Region& placed) {
        // The last size it had: the dialog ends by itself when its content does not come.
        bounds = placed.width > 0 ? placed : bounds;
        return placed.width == kRemoteContentDialogWidth && placed.height == kRemoteContentDialogHeight;
      },
      kShowLimit))
      << "the dialog is " << bounds.width << " x " << bounds.height;
  const Region belowCaption{1, kCaptionBottom + 2, 40, 10};
  EXPECT_TRUE(run.desktop.WaitForPixelsThat(
      share, belowCaption,
      [](const std::vector<uint32_t>& pixels) {
        return !pixels.empty() &&
               std::none_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == kCaptionBlue; });
      },
      kShowLimit))
      << "the caption ends after one line of title";
}

constexpr xcb_keysym_t kTabKeysym = 0xFF09;

// Tab reaches every control of a window, so a user who presses it long enough sees each one focused in turn.
constexpr int kMostTabs = 40;

// The control around a point the driver gave: a square of its middle, which its focus style changes.
Region AroundMiddle(std::pair<int, int> middle) { return Region{middle.first - 6, middle.second - 6, 12, 12}; }

// After Tab the control the keyboard reached shows it: on the main window, a settings window and a dialog, each
// control looks first as the headless run drew it unfocused and then, after some presses of Tab, otherwise.
TEST_F(DesktopRunTest, TabShowsWhichControlHasTheFocusOnTheMainWindowASettingsWindowAndADialog) {
  std::vector<std::string> mainSaid;
  const std::vector<std::string> mainTargets{"minimize", "upgrade", "protection_item", "firewall_item", "scan_now"};
  std::vector<std::string> located = mainTargets;
  located.insert(located.end(), {"settings", "scan_item"});
  const auto main = Locate("", located, &mainSaid);
  const auto scanMenu = Locate("driver:press:scan_item\n", {"menu_scan"});
  std::vector<std::string> scanSaid;
  const auto scanPage = Locate("load_page:page_scan\n", {"new"}, &scanSaid);
  ASSERT_EQ(main.size(), located.size());
  ASSERT_EQ(scanMenu.size(), 1u);
  ASSERT_EQ(scanPage.size(), 1u);
  int status = -1;
  const std::vector<std::string> dialogsSaid =
      RunScript(MakeMachine("located-dialogs"), "headless", status,
                "frame:settings:IDR_HTM_DIALOG_SETTINGS\ndriver:locate:owner_name\ndriver:locate:ok\n"
                "driver:locate:cancel\ndriver:locate:close\ndriver:dialog:cancel\nload_page:page_scan\n"
                "click_button:#new\ndriver:locate:ok\ndriver:locate:cancel\ndriver:locate:close\n"
                "driver:dialog:cancel\n");
  ASSERT_EQ(status, 0);

  ManagedProgram run(*this, "focus");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  // Each control looks unfocused as the driver pictured it, then Tab is pressed until it looks otherwise.
  const auto expectFocusShown = [&](xcb_window_t window, const std::filesystem::path& unfocusedPicture,
                                    const std::vector<std::pair<std::string, std::pair<int, int>>>& controls) {
    for (const auto& [name, middle] : controls) {
      const Region region = AroundMiddle(middle);
      const std::vector<uint32_t> unfocused = PictureRegion(unfocusedPicture, region);
      ASSERT_FALSE(unfocused.empty()) << name;
      ASSERT_TRUE(run.desktop.WaitForPixels(window, region, unfocused, kShowLimit))
          << name << " looks as the headless run drew it before any Tab";
    }
    // Each press moves the focus to the next control, whose look changes: the window is read back until it
    // does, and then each control not seen focused yet is looked at.
    const Region whole{0, 0, run.desktop.Bounds(window).width, run.desktop.Bounds(window).height};
    std::vector<bool> seen(controls.size(), false);
    for (int press = 0; press < kMostTabs && std::find(seen.begin(), seen.end(), false) != seen.end(); ++press) {
      const std::vector<uint32_t> before = run.desktop.Pixels(window, whole);
      ASSERT_TRUE(run.desktop.PressKey(kTabKeysym));
      const bool changed = run.desktop.WaitForPixelsThat(
          window, whole, [&](const std::vector<uint32_t>& now) { return !now.empty() && now != before; }, kShowLimit);
      ASSERT_TRUE(changed) << "Tab press " << press + 1 << " moved the focus to a control that does not show it";
      for (size_t control = 0; control < controls.size(); ++control) {
        const Region region = AroundMiddle(controls[control].second);
        seen[control] = seen[control] || run.desktop.Pixels(window, region) != PictureRegion(unfocusedPicture, region);
      }
    }
    for (size_t control = 0; control < controls.size(); ++control) {
      EXPECT_TRUE(seen[control]) << "Tab reached " << controls[control].first << " and it showed its focus";
    }
  };
  const auto picture = [&](const std::vector<std::string>& said, const std::string& after, xcb_window_t window) {
    const Region bounds = run.desktop.Bounds(window);
    return PictureAfter(said, after, {bounds.width, bounds.height});
  };
  // The driver pictures a dialog as it opens, under a name that ends with its title.
  const auto dialogPicture = [&](const std::string& fileEnd) {
    std::optional<std::filesystem::path> found;
    for (const std::string& line : dialogsSaid) {
      if (line.rfind("uidriver: picture ", 0) == 0 && line.ends_with(fileEnd)) {
        found = line.substr(std::string("uidriver: picture ").size());
      }
    }
    return found;
  };

  // The keyboard goes to the main window where the user clicks its page's empty background.
  run.Click({600, 480});
  const std::optional<std::filesystem::path> home = picture(mainSaid, "uidriver: element \"minimize\"", run.mainWindow);
  ASSERT_TRUE(home.has_value());
  std::vector<std::pair<std::string, std::pair<int, int>>> mainControls;
  for (const std::string& name : mainTargets) {
    mainControls.emplace_back(name, main.at(name));
  }
  expectFocusShown(run.mainWindow, *home, mainControls);

  const auto inDialog = [&](const std::string& dialog, const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::pair<int, int>>> controls;
    for (const std::string& name : names) {
      const std::optional<std::pair<int, int>> middle =
          ElementMiddle(dialogsSaid, name, "modal dialog \"" + dialog + "\"");
      EXPECT_TRUE(middle.has_value()) << name << " of " << dialog;
      if (middle) {
        controls.emplace_back(name, *middle);
      }
    }
    return controls;
  };
  const auto closeWindow = [&](xcb_window_t window) {
    run.desktop.RequestDelete(window);
    EXPECT_TRUE(
        run.desktop.WaitForNoClient([&](xcb_window_t id, const std::string&) { return id == window; }, kShowLimit));
  };

  run.Click(main.at("settings"));
  const xcb_window_t settings = run.WaitForOtherWindow("Settings");
  ASSERT_NE(settings, XCB_NONE);
  const std::optional<std::filesystem::path> settingsPicture = dialogPicture("-_32770-Settings.png");
  ASSERT_TRUE(settingsPicture.has_value());
  expectFocusShown(settings, *settingsPicture, inDialog("DIALOG_SETTINGS", {"owner_name", "ok", "cancel", "close"}));
  closeWindow(settings);

  run.Click(main.at("scan_item"));
  run.Click(scanMenu.at("menu_scan"));
  const std::optional<std::filesystem::path> scan =
      picture(scanSaid, "uidriver: page \"page_scan\" loaded", run.mainWindow);
  ASSERT_TRUE(scan.has_value());
  const Region newButton = AroundMiddle(scanPage.at("new"));
  ASSERT_TRUE(run.desktop.WaitForPixels(run.mainWindow, newButton, PictureRegion(*scan, newButton), kShowLimit))
      << "the Scan page shows its New scan button";
  run.Click(scanPage.at("new"));
  const xcb_window_t task = run.WaitForOtherWindow("Scan settings");
  ASSERT_NE(task, XCB_NONE);
  const std::optional<std::filesystem::path> taskPicture = dialogPicture("-_32770-Scan_settings.png");
  ASSERT_TRUE(taskPicture.has_value());
  expectFocusShown(task, *taskPicture, inDialog("DIALOG_SETTINGS_TASK", {"ok", "cancel", "close"}));
  closeWindow(task);
}

// The window manager's iconic state of a window (WM_STATE's first word).
constexpr uint32_t kIconicState = 3;

// How long a window that should stay is watched for a move.
constexpr std::chrono::seconds kStaysFor{1};

// The caption the page draws moves the window when dragged, through the window manager, and a click on it moves
// nothing; its minimise button makes the window iconic.
TEST_F(DesktopRunTest, DraggingTheCaptionMovesTheMainWindowAndItsMinimiseButtonMakesItIconic) {
  const auto places = Locate("", {"_title", "minimize"});
  ASSERT_EQ(places.size(), 2u);
  ManagedProgram run(*this, "dragged");
  ASSERT_NE(run.mainWindow, XCB_NONE);
  const Region before = run.desktop.Bounds(run.mainWindow);
  constexpr std::pair<int, int> kBy{90, 70};
  const std::pair<int, int> from{before.x + places.at("_title").first, before.y + places.at("_title").second};

  // The pointer goes on moving after the click, as a move given to the window manager late takes up only the
  // motions after it.
  run.Click(places.at("_title"));
  const auto watchUntil = std::chrono::steady_clock::now() + kStaysFor;
  bool clickMoved = false;
  for (int step = 0; !clickMoved && std::chrono::steady_clock::now() < watchUntil; ++step) {
    run.desktop.MoveTo(from.first + kBy.first - step % 2, from.second + kBy.second);
    const Region now = run.desktop.Bounds(run.mainWindow);
    clickMoved = now.x != before.x || now.y != before.y;
  }
  EXPECT_FALSE(clickMoved) << "a click on the caption left the window following the pointer";
  run.desktop.MoveTo(from.first, from.second);
  const bool moved = run.desktop.DragUntil(
      from, {from.first + kBy.first, from.second + kBy.second},
      [&] {
        const Region now = run.desktop.Bounds(run.mainWindow);
        return now.x == before.x + kBy.first && now.y == before.y + kBy.second;
      },
      kShowLimit);
  EXPECT_TRUE(moved) << "the window followed the pointer that dragged its caption";

  run.Click(places.at("minimize"));
  const auto giveUp = std::chrono::steady_clock::now() + kShowLimit;
  bool iconic = false;
  while (!iconic && std::chrono::steady_clock::now() < giveUp) {
    const std::vector<uint32_t> state = run.desktop.Property(run.mainWindow, "WM_STATE");
    iconic = !state.empty() && state[0] == kIconicState;
  }
  EXPECT_TRUE(iconic) << "the minimise button made the window iconic";
}

// The provider page follows its own switches, which real clicks work, and the home page the tray's switch-off:
// each reads the state again on the engine's notification.
TEST_F(DesktopRunTest, TheWebShieldPageAndTheHomePageFollowTheShieldSwitches) {
  const auto places = Locate("load_page:page_provider_web\n", {"stop", "start"});
  const auto menu = Locate("load_page:page_provider_web\nclick_button:#stop\n", {"stop_n_minutes"});
  ASSERT_EQ(places.size(), 2u);
  ASSERT_EQ(menu.size(), 1u);
  const std::filesystem::path machine = MakeMachine("switched");
  const std::filesystem::path script = machine / "driver-script";
  std::ofstream(script) << "load_page:page_provider_web\n"
                           "driver:await:#provider[PROVIDER_STATUS=INACTIVE]\n"
                           "driver:await:#provider[PROVIDER_STATUS=STARTED]\n"
                           "load_page:page_status\n"
                           "driver:tray:rclick:0x8012\n"
                           "driver:await:#home[color=red]\n"
                           "driver:tray:rclick\n";
  MapWatcher desktop(Display());
  ProgramProcess program(ZM_PROGRAM,
                         {"ZM_PREFIX=" + machine.string(), "ZM_DRIVER_SCRIPT=" + script.string(),
                          "ZM_DRIVER_OUT=" + (machine / "out").string(), "ZM_BACKEND=x11", "DISPLAY=" + Display()},
                         machine / "output.txt");
  const auto said = [&](const std::string& line) {
    const auto giveUp = std::chrono::steady_clock::now() + kShowLimit;
    while (std::chrono::steady_clock::now() < giveUp) {
      const std::vector<std::string> lines = program.OutputLines();
      if (std::find(lines.begin(), lines.end(), line) != lines.end()) {
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(said("uidriver: page \"page_provider_web\" loaded"));
  const xcb_window_t window = desktop.WaitForClient(
      [](xcb_window_t, const std::string& title) { return title == kMainWindowTitle; }, kShowLimit);
  ASSERT_NE(window, XCB_NONE);
  const auto click = [&](std::pair<int, int> point) {
    const auto [left, top] = desktop.Origin(window);
    desktop.ClickAt(left + point.first, top + point.second);
  };
  click(places.at("stop"));
  click(menu.at("stop_n_minutes"));
  const auto shownIn = [](const std::string& selector) { return "uidriver: element \"" + selector + "\" shown in "; };
  const auto saidStart = [&](const std::string& start) {
    const auto giveUp = std::chrono::steady_clock::now() + kShowLimit;
    while (std::chrono::steady_clock::now() < giveUp) {
      for (const std::string& line : program.OutputLines()) {
        if (line.rfind(start, 0) == 0) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_TRUE(saidStart(shownIn("#provider[PROVIDER_STATUS=INACTIVE]"))) << "the page says the shield is off";
  click(places.at("start"));
  EXPECT_TRUE(saidStart(shownIn("#provider[PROVIDER_STATUS=STARTED]"))) << "the page says the shield is on";
  EXPECT_EQ(program.WaitAtMost(kRunLimit), 0) << Joined(program.OutputLines());
  const std::vector<std::string> lines = program.OutputLines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.rfind(shownIn("#home[color=red]"), 0) == 0; }),
            lines.end())
      << "the home page turned red after the tray's switch-off";
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "uidriver:     menu item 32772 \"Switch on every shield that is off (3)\""),
      lines.end())
      << "the tray menu counts the shields that are off";
}

// The tray's menu as the X backend draws it: lines of 22 pixels below a border of one, a check mark in the
// indent of 24 before the text, on a light background.
constexpr int kMenuBorder = 1;
constexpr int kMenuLineHeight = 22;
constexpr int kMenuIndent = 24;
// The menu's light grey, never the white of an X window not drawn yet.
bool MenuBackground(uint32_t pixel) { return pixel != 0xFFFFFF && (pixel & 0xFF) >= 0xF0; }
// The blue of the line under the pointer.
bool LitLine(uint32_t pixel) { return (pixel >> 16) < 0x60 && (pixel & 0xFF) > 0xA0; }

// The point of the menu's line (counted from the top, with no separator above it) where a click picks it.
std::pair<int, int> MenuLine(std::pair<int, int> origin, int line) {
  return {origin.first + kMenuIndent + 20, origin.second + kMenuBorder + line * kMenuLineHeight + kMenuLineHeight / 2};
}

// The tray's menu opened by the right button on its icon: the popup that opens where the button was pressed,
// which the icon's tooltip below it is not.
std::optional<MappedWindow> OpenTrayMenu(MapWatcher& desktop, const Region& icon) {
  const int y = icon.y + 4;
  size_t seen = desktop.Mapped().size();
  desktop.ClickAt(icon.x + 4, y, 3);
  while (true) {
    const auto popup = [](const MappedWindow& window) { return window.overrideRedirect; };
    if (!desktop.WaitFor(
            [&](const std::vector<MappedWindow>& mapped) {
              return std::any_of(mapped.begin() + static_cast<std::ptrdiff_t>(seen), mapped.end(), popup);
            },
            std::chrono::seconds(60))) {
      return std::nullopt;
    }
    const std::vector<MappedWindow> mapped = desktop.Mapped();
    const auto found = std::find_if(mapped.begin() + static_cast<std::ptrdiff_t>(seen), mapped.end(), popup);
    if (desktop.Bounds(found->id).y == y) {
      return *found;
    }
    seen = static_cast<size_t>(found - mapped.begin()) + 1;
  }
}

// Silent mode picked in the tray's menu is marked when the menu opens again, as the engine reports it; with the
// Shields sub-menu open the first Escape closes only the sub-menu and the menu still takes the pointer.
TEST_F(GuiRunTest, TheTrayMenuMarksSilentModeOnceItIsPickedAndItsFirstEscapeClosesOnlyTheOpenSubMenu) {
  const std::unique_ptr<TestTray> tray = StartTray();
  ShownProgram run(*this, "silent");
  ASSERT_TRUE(run.program->Started());
  ASSERT_TRUE(run.mainWindow.has_value());
  const xcb_window_t icon = tray->WaitForIcon(kShowLimit);
  ASSERT_NE(icon, XCB_NONE);
  const Region placed = tray->Placed(icon);
  // As a user, the test clicks the icon once it sees it drawn.
  ASSERT_TRUE(run.desktop.WaitForPixelsThat(
      icon, Region{0, 0, kTrayIconSide, kTrayIconSide},
      [](const std::vector<uint32_t>& pixels) {
        return !pixels.empty() && std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels[0]; });
      },
      kShowLimit));
  // The menu's first lines: "Open Zemro", "Shields" with its sub-menu, "Silent mode".
  constexpr int kShieldsLine = 1;
  constexpr int kSilentLine = 2;
  const Region mark{4, kMenuBorder + kSilentLine * kMenuLineHeight + 3, kMenuIndent - 8, kMenuLineHeight - 6};
  const auto drawn = [](const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), MenuBackground);
  };
  const auto marked = [&](const std::vector<uint32_t>& pixels) {
    return drawn(pixels) &&
           std::any_of(pixels.begin(), pixels.end(), [](uint32_t pixel) { return (pixel & 0xFF) < 0x80; });
  };

  std::optional<MappedWindow> menu = OpenTrayMenu(run.desktop, placed);
  ASSERT_TRUE(menu.has_value()) << "the right button opens the tray menu";
  ASSERT_TRUE(run.desktop.WaitForPixelsThat(menu->id, mark, drawn, kShowLimit)) << "the menu is drawn";
  EXPECT_FALSE(marked(run.desktop.Pixels(menu->id, mark))) << "Silent mode is off at first";
  run.desktop.ClickAt(MenuLine(run.desktop.Origin(menu->id), kSilentLine).first,
                      MenuLine(run.desktop.Origin(menu->id), kSilentLine).second);
  EXPECT_TRUE(run.desktop.WaitForUnmap(menu->id, kShowLimit)) << "the pick closes the menu";
  EXPECT_TRUE(WaitForJournal(run.machine, "SetSilentMode(1)")) << "the pick switched silent mode on";

  menu = OpenTrayMenu(run.desktop, placed);
  ASSERT_TRUE(menu.has_value()) << "the right button opens the tray menu again";
  EXPECT_TRUE(run.desktop.WaitForPixelsThat(menu->id, mark, marked, kShowLimit)) << "the menu marks Silent mode";

  const std::pair<int, int> origin = run.desktop.Origin(menu->id);
  const size_t beforeSubMenu = run.desktop.Mapped().size();
  run.desktop.MoveTo(MenuLine(origin, kShieldsLine).first, MenuLine(origin, kShieldsLine).second);
  const std::optional<MappedWindow> subMenu = AwaitPopupAfter(run.desktop, beforeSubMenu);
  ASSERT_TRUE(subMenu.has_value()) << "resting on Shields opens its sub-menu";
  ASSERT_TRUE(run.desktop.PressKey(kEscapeKeysym));
  EXPECT_TRUE(run.desktop.WaitForUnmap(subMenu->id, kShowLimit)) << "the first Escape closes the sub-menu";
  // The menu still open lights the line the pointer comes to; a closed one is gone and shows nothing.
  const Region silentText{kMenuIndent, kMenuBorder + kSilentLine * kMenuLineHeight + 2, 10, kMenuLineHeight - 4};
  run.desktop.MoveTo(MenuLine(origin, kSilentLine).first, MenuLine(origin, kSilentLine).second);
  EXPECT_TRUE(run.desktop.WaitForPixelsThat(
      menu->id, silentText,
      [](const std::vector<uint32_t>& pixels) { return std::any_of(pixels.begin(), pixels.end(), LitLine); },
      kShowLimit))
      << "the menu stayed open after the first Escape and lights the line under the pointer";
  ASSERT_TRUE(run.desktop.PressKey(kEscapeKeysym));
  EXPECT_TRUE(run.desktop.WaitForUnmap(menu->id, kShowLimit)) << "the second Escape closes the menu";

  run.program->Signal(SIGINT);
  EXPECT_EQ(run.program->WaitAtMost(kRunLimit), 0);
}

}  // namespace
}  // namespace guitest
