// The installation dialog in the application's loop, against the simulated engine serving an installer.

#include "settings/install/ZmDlg_InstallProduct.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "registry/Registry.h"
#include "shell/MachineObjects.h"
#include "shell/Shell.h"
#include "suite/util/CZemroUtil.h"
#include "suite/util/UtilControl.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;

// The fixture copies files in through prefix_.ProgramFolder() and loads them back through this
// Windows path, so both must lead to the same directory.
constexpr const char16_t* kProgramFolder = u"C:\\Program Files\\ZEMRO Software\\Zemro";
constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
constexpr const char16_t* kServedInstaller = u"C:\\Downloads\\setup.exe";
constexpr const char16_t* kUrl = u"https://dl.example.com/setup.exe";

// An EXPECT is used because an ASSERT cannot return from a function with a result; after a failed
// mapping the test is marked failed but goes on with whatever path was left.
fs::path Host(const std::u16string& windowsPath) {
  fs::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

// The dialog as the user meets it: after each of its own messages the test's user may act, on the UI thread.
class WatchedInstallDialog : public ZmDlg_InstallProduct {
 public:
  using Reaction = std::function<void(WatchedInstallDialog& dialog, UINT message, WPARAM wParam)>;

  WatchedInstallDialog(InstallServices services, std::u16string digest, Reaction react)
      : ZmDlg_InstallProduct(kUrl, std::move(digest), services), react_(std::move(react)) {}

  // The base runs first, so the reaction finds the page already set up. Message 0 marks this call;
  // the install messages reach the reaction through WindowProc with their own numbers.
  LRESULT OnDocumentComplete(UINT uid) override {
    const LRESULT answer = ZmDlg_InstallProduct::OnDocumentComplete(uid);
    react_(*this, 0, 0);
    return answer;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT answer = ZmDlg_InstallProduct::WindowProc(message, wParam, lParam);
    // The test relies on the install messages forming one unbroken range from kInstallStarted to
    // kInstallProgress. As the base has already handled the message, the reaction sees the page
    // after its update.
    if (message >= settings::kInstallStarted && message <= settings::kInstallProgress) {
      // Recorded before the reaction runs, so a message is kept even when the reaction closes the
      // dialog.
      heard.emplace_back(message, wParam);
      react_(*this, message, wParam);
    }
    return answer;
  }

  // Hands the verb straight to the command handler without looking at the button, so a test can
  // also press what is hidden or disabled, such as "cancel" before the download starts.
  void Press(const char16_t* verb) {
    ZmHtm_Command press(verb, nullptr, this);
    HandleHtmlCommand(press);
  }
  // Looks only at the element's own attribute, not at its ancestors. An unknown id counts as not
  // shown, so a negated check also passes when the element is missing.
  bool Shown(const char16_t* id) {
    const htmlayout::dom::element element = GetElementW(id);
    return element.is_valid() && element.get_attribute("hidden") == nullptr;
  }
  bool Enabled(const char16_t* id) {
    const htmlayout::dom::element element = GetElementW(id);
    return element.is_valid() && element.get_attribute("disabled") == nullptr;
  }
  std::u16string Icon() {
    const htmlayout::dom::element image = GetElementW(u"image");
    const char16_t* icon = image.is_valid() ? image.get_attribute("icon") : nullptr;
    return icon != nullptr ? icon : u"";
  }
  // The shown results and the icon, as the page ends.
  std::u16string Outcome() {
    // With the icon "ok" and only result_ok visible this gives "ok result_ok". Each further
    // visible result would be appended, so comparing the whole text also proves that the other
    // results are hidden.
    std::u16string outcome = Icon();
    for (const char16_t* result : {u"result_dwnd", u"result_inst", u"result_ok"}) {
      if (Shown(result)) {
        outcome += std::u16string(u" ") + result;
      }
    }
    return outcome;
  }

  // The install messages in order of arrival with their wParam; the call for the loaded document
  // is not among them.
  std::vector<std::pair<UINT, WPARAM>> heard;

 private:
  Reaction react_;
};

// The program's own page and texts from the modules the build packed, and the simulated engine serving the
// installer stand-in at the address the dialog is given.
class ZmDlg_InstallProductTest : public ::testing::Test {
 protected:
  // The modules must be copied before they are loaded. A failed ASSERT in SetDataFolder or
  // ServeInstaller leaves only that helper, and the constructor goes on.
  ZmDlg_InstallProductTest() {
    const fs::path packed = fs::path(ZM_PACKED_PROGRAM_FOLDER);
    fs::create_directories(prefix_.ProgramFolder() / "1033");
    // Without options copy_file throws when the target exists, so this counts on a program folder
    // that does not hold the modules yet.
    fs::copy_file(packed / "CommonRes.dll", prefix_.ProgramFolder() / "CommonRes.dll");
    fs::copy_file(packed / "1033" / "UILangRes.dll", prefix_.ProgramFolder() / "1033" / "UILangRes.dll");
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    EXPECT_EQ(modules.common.Load((std::u16string(kProgramFolder) + u"\\CommonRes.dll").c_str()), 0u);
    EXPECT_EQ(modules.language.Load((std::u16string(kProgramFolder) + u"\\1033\\UILangRes.dll").c_str()), 0u);
    app_.uiValues.emplace();
    SetDataFolder();
    ServeInstaller();
    suite::util::ResetUtil();
    shell::SetShellExecuteLaunches(true);
  }
  // This body runs before the members are destroyed, so the modules are freed while prefix_ and
  // engine_ still exist. The launch switch and the resource modules outlive the fixture and would
  // otherwise carry over into the next test.
  ~ZmDlg_InstallProductTest() override {
    shell::SetShellExecuteLaunches(false);
    suite::util::ResetUtil();
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    modules.common.Free();
    modules.language.Free();
    // Messages still queued on this thread would otherwise reach the next test's message loop.
    win32::testing::DiscardPending();
    if (control_ != nullptr) {
      FreeLibrary(control_);
    }
  }

  // Writes to the 32-bit view of the registry, so a reader has to open the same view to find the
  // folder.
  static void SetDataFolder() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0,
                              KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              0);
    const std::u16string folder = kDataFolder;
    // The size is in bytes and includes the terminating null: 35 characters give (35 + 1) * 2 =
    // 72.
    EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Script writes into Temp, and an ofstream does not create missing directories.
    fs::create_directories(Host(kDataFolder) / "Temp");
  }
  void ServeInstaller() {
    fs::create_directories(Host(kServedInstaller).parent_path());
    fs::copy_file(ZM_INSTALLER_STAND_IN, Host(kServedInstaller));
    // This load holds its own reference to the library, which the destructor gives back; control_
    // stays null when the load fails.
    control_ = LoadLibraryW((std::u16string(kProgramFolder) + u"\\kdwData.dll").c_str());
    ASSERT_NE(control_, nullptr);
    reinterpret_cast<enginesim::SetServedFileFunction>(GetProcAddress(control_, enginesim::kSetServedFileExport))(
        kUrl, kServedInstaller);
  }
  // Left to each test instead of the constructor, so that a case can serve an unsigned installer.
  static void Sign() { ASSERT_TRUE(suite::util::SignFile(kServedInstaller, u"ZEMRO Software", u"Setup")); }
  // What the installer stand-in does when it runs.
  static void Script(const std::string& script) {
    // The temporary stream is closed at the end of the statement, so the script is complete before
    // a dialog starts. Opening truncates the file, so each script replaces the one before.
    std::ofstream(Host(kDataFolder) / "Temp" / "installer-stand-in.txt") << script;
  }
  static std::string Runs() {
    // A missing file reads as an empty text, which the tests take as "the installer never ran".
    std::ifstream in(Host(kDataFolder) / "Temp" / "installer-runs.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // True as soon as the journal holds the call, even for a download that was stopped halfway.
  bool Downloaded() const { return engine_.Journal().find("DownloadFile(") != std::string::npos; }
  // The dialog gets pointers to fixture members, which outlive it because each dialog is local to
  // its test body.
  InstallServices Services() { return {&engine_.Core(), &util_}; }

  // The order of the members matters: engine_ is built from prefix_, and scopedClock_ refers to
  // clock_.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::RecordingApp app_;
  CZemroUtil util_;
  HMODULE control_ = nullptr;
};

// Whoever opens the dialog gets 1 from it: the opener does not use the result.
TEST_F(ZmDlg_InstallProductTest, NoToTheQuestionEndsWithoutDownloading) {
  Sign();
  std::u16string asked;
  WatchedInstallDialog dialog(Services(), u"", [&](WatchedInstallDialog& shown, UINT message, WPARAM) {
    if (message == 0) {
      // The suffix is added only if the question and both answers are visible, so one comparison
      // covers the icon and three elements.
      asked = shown.Icon() + (shown.Shown(u"ask") && shown.Shown(u"yes") && shown.Shown(u"no") ? u" asked" : u"");
      shown.Press(u"no");
    }
  });
  dialog.askFirst = true;
  // A refusal returns IDOK just like a successful run, so the message list, the journal and the
  // run file have to show that nothing happened.
  EXPECT_EQ(dialog.DoModalPage(kInstallProductPage), IDOK);
  EXPECT_EQ(asked, u"question asked");
  EXPECT_TRUE(dialog.heard.empty());
  EXPECT_FALSE(Downloaded());
  EXPECT_EQ(Runs(), "");
}

// The whole run: the engine downloads while telling its progress over the pipe, the installer is checked and
// runs, and the page ends on its success, of which a picture is kept.
TEST_F(ZmDlg_InstallProductTest, YesDownloadsWithProgressChecksRunsAndEndsOnSuccess) {
  Sign();
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "installed";
  // Pictures of an earlier run are removed, so the final check can only find files written by this
  // one.
  fs::remove_all(pictures);
  std::vector<std::string> written;
  std::u16string started;
  std::u16string ended;
  std::u16string progressText;
  bool closable = false;
  WatchedInstallDialog dialog(Services(), u"", [&](WatchedInstallDialog& shown, UINT message, WPARAM wParam) {
    if (message == 0) {
      shown.Press(u"yes");
    } else if (message == settings::kInstallStarted) {
      started =
          shown.Icon() +
          (shown.Shown(u"downloading") && shown.Shown(u"cancel") && !shown.Enabled(u"close") ? u" downloading" : u"");
    } else if (message == settings::kInstallFinished && wParam == 1) {
      ended = shown.Outcome();
      closable = shown.Shown(u"btn_close") && shown.Enabled(u"close") && !shown.Shown(u"cancel") &&
                 !shown.Shown(u"installing");
      // Text and picture have to be taken before the press below, while the page is still open.
      progressText = shown.GetElementW(u"downloading").text();
      written = window::ScreenshotAll(pictures.string());
      // "btn_close" ends the dialog with IDOK, whereas "close" ends it with IDCANCEL, as the tests
      // that press it expect.
      shown.Press(u"btn_close");
    }
  });
  dialog.askFirst = true;
  EXPECT_EQ(dialog.DoModalPage(kInstallProductPage), IDOK);

  EXPECT_EQ(started, u"progress downloading");
  EXPECT_EQ(ended, u"ok result_ok");
  EXPECT_TRUE(closable);
  // Only the last percentage is fixed; how many messages come before it is left open.
  std::vector<WPARAM> percentages;
  for (const auto& [message, wParam] : dialog.heard) {
    if (message == settings::kInstallProgress) {
      percentages.push_back(wParam);
    }
  }
  ASSERT_FALSE(percentages.empty()) << "no progress crossed the pipe";
  EXPECT_EQ(percentages.back(), 100u);
  EXPECT_EQ(progressText, u"Downloading: 100%");
  EXPECT_TRUE(Downloaded());
  // The exact text shows that the installer ran once and not again.
  EXPECT_EQ(Runs(), "run\n");
  ASSERT_FALSE(written.empty()) << "no picture of the page";
  EXPECT_TRUE(fs::is_regular_file(written.front())) << written.front();
}

// The user's cancel makes the downloader's next answer a stop: nothing valid arrives and nothing runs.
TEST_F(ZmDlg_InstallProductTest, ACancelStopsTheDownloadAndThePageShowsTheFailedDownload) {
  Sign();
  bool closable = false;
  std::u16string ended;
  WatchedInstallDialog dialog(Services(), u"", [&](WatchedInstallDialog& shown, UINT message, WPARAM wParam) {
    if (message == 0) {
      // Cancelling before "yes" means the request already stands when the download starts, so the
      // result does not depend on how fast the download is. The dialog must therefore not clear
      // the request when it starts its worker.
      shown.Press(u"cancel");
      shown.Press(u"yes");
    } else if (message == settings::kInstallDownloaded && wParam == 0) {
      closable = shown.Enabled(u"close") && shown.Shown(u"btn_close") && !shown.Shown(u"downloading") &&
                 !shown.Shown(u"cancel");
      ended = shown.Outcome();
      shown.Press(u"close");
    }
  });
  dialog.askFirst = true;
  EXPECT_EQ(dialog.DoModalPage(kInstallProductPage), IDCANCEL);
  EXPECT_TRUE(closable);
  EXPECT_EQ(ended, u"fail result_dwnd");
  // The download was really begun, so the stop came while it was under way and not by skipping it.
  EXPECT_TRUE(Downloaded());
  EXPECT_EQ(Runs(), "");
}

// Wrong digest or maker, or an installer that fails: the page names which step went wrong.
TEST_F(ZmDlg_InstallProductTest, TheResultShowsWhichStepFailed) {
  struct Case {
    const char* name;
    bool signed_;
    std::u16string digest;
    const char* script;
    std::u16string outcome;
  };
  // The first two cases fail before the installer is started. The second is signed, so only its
  // digest can fail it; the third passes both checks and fails on the installer's own answer.
  const Case cases[] = {
      {"unsigned", false, u"", "", u"fail result_dwnd"},
      {"wrong digest", true, std::u16string(64, u'0'), "", u"fail result_dwnd"},
      {"installer answers 3", true, u"", "3", u"fail result_inst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so without this reset a signature made for one case would still
    // count in the next.
    suite::util::ResetUtil();
    if (c.signed_) {
      Sign();
    }
    Script(c.script);
    std::u16string ended;
    WatchedInstallDialog dialog(
        Services(), c.digest, [&ended](WatchedInstallDialog& shown, UINT message, WPARAM wParam) {
          // A failed download is the last message of its run, as no installer follows. After
          // kInstallDownloaded with 1 the installer is still to come, so only kInstallFinished
          // ends that run, whatever its wParam.
          const bool last =
              (message == settings::kInstallDownloaded && wParam == 0) || message == settings::kInstallFinished;
          if (last) {
            ended = shown.Outcome();
            shown.Press(u"btn_close");
          }
        });
    // askFirst is not set and the reaction never presses "yes", so the download has to start by
    // itself.
    EXPECT_EQ(dialog.DoModalPage(kInstallProductPage), IDOK);
    EXPECT_EQ(ended, c.outcome);
  }
}

// While the installer runs, Escape, Alt+F4, "close" and "btn_close" only ask for a stop: the dialog ends
// after its worker, when the user closes it again.
TEST_F(ZmDlg_InstallProductTest, WaysOutWhileTheWorkerRunsOnlyCancel) {
  Sign();
  Script("0 wait");
  shell::MachineObjects machine;
  // A manual-reset event stays signalled once set, so it does not matter whether the installer
  // begins to wait before or after SetEvent.
  HANDLE mayEnd = CreateEventW(nullptr, TRUE, FALSE, u"InstallerStandInMayEnd");
  bool cancelled = false;
  // Only a dialog that stayed sees the installer end.
  std::u16string ended;
  WatchedInstallDialog dialog(Services(), u"", [&](WatchedInstallDialog& shown, UINT message, WPARAM wParam) {
    if (message == settings::kInstallDownloaded && wParam == 1) {
      // SendMessageW returns only after the window has handled the key, so every way out has been
      // tried by the time the state is read below.
      SendMessageW(shown.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
      // Bit 29 of lParam says that Alt is held down, which makes this F4 an Alt+F4.
      SendMessageW(shown.GetSafeHwnd(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
      shown.Press(u"close");
      shown.Press(u"btn_close");
      // Read before the event is set: the installer is still held then, so the worker cannot have
      // ended by chance.
      cancelled = shown.WorkerRunning() && shown.CancelRequested();
      SetEvent(mayEnd);
    } else if (message == settings::kInstallFinished) {
      ended = shown.Outcome();
      shown.Press(u"close");
    }
  });
  EXPECT_EQ(dialog.DoModalPage(kInstallProductPage), IDCANCEL);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(dialog.WorkerRunning());
  // A cancel that comes once the installer is running does not turn its success into a failure.
  EXPECT_EQ(ended, u"ok result_ok");
  EXPECT_EQ(Runs(), "run\n");
  CloseHandle(mayEnd);
}

// Without the engine nothing can be downloaded: the page says so and can be closed.
TEST_F(ZmDlg_InstallProductTest, WithoutTheEngineTheDownloadFails) {
  std::u16string ended;
  // Empty services carry neither engine nor util, and the failure arrives as the usual
  // kInstallDownloaded message.
  WatchedInstallDialog dialog(InstallServices{}, u"", [&ended](WatchedInstallDialog& shown, UINT message, WPARAM) {
    if (message == settings::kInstallDownloaded) {
      ended = shown.Outcome();
      shown.Press(u"btn_close");
    }
  });
  EXPECT_EQ(dialog.DoModalPage(kInstallProductPage), IDOK);
  EXPECT_EQ(ended, u"fail result_dwnd");
  // The fixture's engine still exists but was not given to the dialog, so its journal must stay
  // without a download.
  EXPECT_FALSE(Downloaded());
}

}  // namespace
