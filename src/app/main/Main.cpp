// The program's entry, as the framework's entry point is at home: the one application object, built before
// the framework runs, then AfxWinMain with the arguments as the command line. The machine is the prefix that
// ZM_PREFIX names (the build's own prefix when it is unset); its program folder holds the HTML engine module
// (HTMLayout.dll), the engine's data library (kdwData.dll) and the resource modules, the program module
// zemroui.exe among them.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PrefixAdvice.h"
#include "app/object/ProgramExtensions.h"
#include "app/object/StartupSwitches.h"
#include "app/object/UiLogSetup.h"
#include "app/object/Zm5_App.h"
#include "crt/UiThread.h"
#include "crt/Utf.h"
#include "gdi/FontConfiguration.h"
#include "htmlui/EngineProbe.h"
#include "machine/Prefix.h"
#include "mfc/CWinApp.h"
#include "mfc/DesktopFileDialogs.h"
#include "notify/core/CSystemTray.h"
#include "shell/CommandLine.h"
#include "shell/MachineObjects.h"
#include "shell/Shell.h"
#include "win32/Recorders.h"
#include "win32/UserReport.h"
#include "win32/WindowStyles.h"

namespace {

std::u16string CommandLineOf(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(crt::Utf8ToUtf16(argv[i]));
  }
  return shell::JoinArguments(arguments);
}

// Taken before the program touches the prefix; told only if the HTML engine module cannot be bound.
std::vector<std::string>& Advice() {
  static std::vector<std::string> advice;
  return advice;
}

void TellAboutThePrefix(std::u16string_view) {
  for (const std::string& line : Advice()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// A start whose application object cannot be made (no readable resource pack) ends with the reason shown.
constexpr int kApplicationNotMade = 1;

// Static, as at home: the application ends the process itself, so it lives until then. Null when it could not
// be made, after the reason was shown and written to the UI log.
Zm5_App* MakeApplication() {
  try {
    static Zm5_App application;
    return &application;
  } catch (const std::exception& failure) {
    const std::u16string reason = crt::Utf8ToUtf16(failure.what());
    MessageBoxW(nullptr, reason.c_str(), nullptr, MB_ICONERROR | MB_OK);
    // The application sets its log up only once it exists.
    SetUpUiLog();
    win32::ReportToUser(std::string("zemroui cannot start: ") + failure.what());
    return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The first window's text needs fontconfig's configuration; it is read meanwhile, not when that text is measured.
  gdi::StartReadingFontConfiguration();
  // Static like the application: the process ends without unwinding.
  static const crt::UiThreadScope uiThread;
  Advice() = PrefixAdvice(machine::PrefixRoot());
  htmlui::SetFatalMessageObserver(&TellAboutThePrefix);
  // Static, as at home: the application ends the process itself, so these live until then.
  static shell::MachineObjects machine;
  // What the suite opens through the shell runs, as at home: the prefix's programs start (the headless driver has
  // them recorded instead until its script asks otherwise).
  shell::SetShellExecuteLaunches(true);
  // And the open and save dialogs ask the user (the driver answers them from its script instead).
  mfc::ShowFileDialogsOnDesktop(true);
  Zm5_App* application = MakeApplication();
  if (application == nullptr) {
    return kApplicationNotMade;
  }
  static const std::vector<std::shared_ptr<void>> extensions =
      app::StartProgramExtensions({application->TrayIcon(), [application] { return application->Switches().showUi; }});
  std::u16string commandLine = CommandLineOf(argc, argv);
  return AfxWinMain(nullptr, nullptr, commandLine.data(), SW_SHOWNORMAL);
}
