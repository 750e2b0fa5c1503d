#include "uidriver/UiDriver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "TickWindow.h"
#include "Watchdog.h"
#include "crt/Utf.h"
#include "htmlui/ZmHtm_Base.h"
#include "htmlui/ZmHtm_Frame.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "mfc/CWinThread.h"
#include "notify/CSystemTray.h"
#include "notify/TrayWindowMessages.h"
#include "shell/NotificationArea.h"
#include "uidriver/DriverScript.h"
#include "webview/FakeRuntime.h"
#include "win32/MessageQueue.h"
#include "win32/ProcessSettings.h"
#include "win32/Window.h"
#include "window/Screenshots.h"

namespace uidriver {
namespace {

constexpr std::chrono::seconds kRunLimit{60};
constexpr int kUnreadableScriptStatus = 2;
constexpr size_t kPageToken = 2;

std::string Quoted(const std::u16string& text) { return "\"" + crt::Utf16ToUtf8(text) + "\""; }

std::string DescribeWindow(HWND window) {
  char16_t className[256] = {};
  char16_t title[256] = {};
  GetClassNameW(window, className, 256);
  GetWindowTextW(window, title, 256);
  return "class " + Quoted(className) + ", title " + Quoted(title);
}

// Its class and title, and as an HTML window its page, and as a frame its contents page and whether that is
// complete.
std::string DescribeMainWindow(CWnd& mainWindow) {
  std::string description = DescribeWindow(mainWindow.GetSafeHwnd());
  if (const auto* html = dynamic_cast<const ZmHtm_Base*>(&mainWindow)) {
    description += ", page " + Quoted(html->LoadedPageName());
  }
  if (const auto* frame = dynamic_cast<const ZmHtm_Frame*>(&mainWindow)) {
    description +=
        ", contents " + Quoted(frame->ContentsPage()) + (frame->IsContentsReady() ? " complete" : " loading");
  }
  return description;
}

std::string BrowserStart() {
  const std::u16string& userAgent = webview::fake::RecordedSettings().user_agent.ToString16();
  return userAgent.empty() ? "embedded browser not started"
                           : "embedded browser started with user agent " + Quoted(userAgent);
}

// The page a "load_page" command shows, read as the program reads its commands; empty for other commands.
std::u16string PageOfCommand(const std::u16string& text) {
  const ZmHtm_Command command(text);
  if (command.GetVerbText() != u"load_page" || command.Tokens().size() <= kPageToken) {
    return {};
  }
  return command.Tokens()[kPageToken];
}

std::vector<std::string> TrayIconLines() {
  const std::vector<shell::TrayIcon> icons = shell::TrayIcons();
  if (icons.empty()) {
    return {"no icon in the notification area"};
  }
  std::vector<std::string> lines;
  for (const shell::TrayIcon& icon : icons) {
    const std::string balloon = icon.balloonTitle.empty() && icon.balloonText.empty()
                                    ? "no balloon"
                                    : "balloon " + Quoted(icon.balloonTitle) + " " + Quoted(icon.balloonText);
    lines.push_back("tray icon " + std::to_string(icon.id) + (icon.hidden ? ": hidden, " : ": shown, ") + balloon);
  }
  return lines;
}

bool WorkingSetTrimmed() {
  for (const win32::WorkingSetCall& call : win32::RecordedWorkingSetCalls()) {
    if (call.minimum == static_cast<SIZE_T>(-1) && call.maximum == static_cast<SIZE_T>(-1)) {
      return true;
    }
  }
  return false;
}

}  // namespace

UiDriver::UiDriver(DrivenProgram program, std::vector<std::u16string> script, std::string pictureFolder,
                   std::ostream& report)
    : program_(std::move(program)),
      script_(std::move(script)),
      pictureFolder_(std::move(pictureFolder)),
      report_(report),
      watchdog_(std::make_unique<Watchdog>(kRunLimit, [this] { return WhatDidNotHappen(); })),
      ticks_(std::make_unique<TickWindow>([this] { Tick(); })) {
  if (!ticks_->Start()) {
    Say("cannot start: its timer window could not be made");
  }
}

UiDriver::~UiDriver() = default;

void UiDriver::Say(const std::string& text) { report_ << "uidriver: " << text << std::endl; }

void UiDriver::Tick() {
  switch (stage_) {
    case Stage::kWaitingForStart:
      if (MainWindowVisible()) {
        Say("main window visible: " + DescribeMainWindow(*AfxGetMainWnd()));
      } else if (StartedWithoutWindow()) {
        Say(std::string("started without its main window; working set trimmed: ") +
            (WorkingSetTrimmed() ? "yes" : "no"));
      } else {
        return;
      }
      Say(BrowserStart());
      for (const std::string& line : TrayIconLines()) {
        Say(line);
      }
      stage_ = Stage::kRunningScript;
      [[fallthrough]];
    case Stage::kRunningScript:
      if (nextCommand_ < script_.size()) {
        PostNextCommand();
        return;
      }
      if (!picturesTaken_) {
        TakePictures();
      }
      Exit();
      return;
    case Stage::kWaitingForPage:
      if (ExpectedPageLoaded()) {
        if (!expectedPage_.empty()) {
          Say("page " + Quoted(expectedPage_) + " loaded");
        }
        TakePictures();
        stage_ = Stage::kRunningScript;
      }
      return;
    case Stage::kDone:
      return;
  }
}

bool UiDriver::MainWindowVisible() const {
  CWnd* mainWindow = AfxGetMainWnd();
  return mainWindow != nullptr && mainWindow->GetSafeHwnd() != nullptr && IsWindowVisible(mainWindow->GetSafeHwnd());
}

bool UiDriver::StartedWithoutWindow() const {
  return program_.tray.GetSafeHwnd() != nullptr && !program_.showsMainWindow();
}

bool UiDriver::ExpectedPageLoaded() const {
  if (expectedPage_.empty()) {
    return true;
  }
  const auto* frame = dynamic_cast<const ZmHtm_Frame*>(AfxGetMainWnd());
  return frame != nullptr && frame->ContentsPage() == expectedPage_ && frame->IsContentsReady();
}

void UiDriver::PostNextCommand() {
  const std::u16string& command = script_[nextCommand_++];
  expectedPage_ = PageOfCommand(command);
  Say("command " + Quoted(command) +
      (program_.tray.PostCommand(command, 0) ? " posted through the tray" : " could not be posted to the tray"));
  stage_ = Stage::kWaitingForPage;
}

void UiDriver::TakePictures() {
  picturesTaken_ = true;
  const std::vector<std::string> written = window::ScreenshotAll(pictureFolder_);
  if (written.empty()) {
    Say("no window is visible: no picture written");
  }
  for (const std::string& path : written) {
    Say("picture " + path);
  }
}

void UiDriver::Exit() {
  stage_ = Stage::kDone;
  ticks_->Stop();
  Say("exit command given to the tray");
  PostMessageW(program_.tray.GetSafeHwnd(), WM_COMMAND, ID_TRAY_EXIT, 0);
}

std::string UiDriver::WhatDidNotHappen() const {
  switch (stage_) {
    case Stage::kWaitingForStart:
      return "the main window did not become visible";
    case Stage::kRunningScript:
    case Stage::kWaitingForPage:
      return "the script's commands did not complete";
    case Stage::kDone:
      break;
  }
  return "the program did not end after the exit command";
}

std::unique_ptr<UiDriver> StartUiDriverIfAsked(DrivenProgram program) {
  const char* scriptFile = std::getenv("ZM_DRIVER_SCRIPT");
  if (scriptFile == nullptr || *scriptFile == '\0') {
    return nullptr;
  }
  std::ifstream script(scriptFile);
  if (!script) {
    std::fprintf(stderr, "uidriver: cannot read the script %s\n", scriptFile);
    std::fflush(nullptr);
    std::_Exit(kUnreadableScriptStatus);
  }
  const char* pictureFolder = std::getenv("ZM_DRIVER_OUT");
  return std::make_unique<UiDriver>(std::move(program), ReadDriverScript(script),
                                    pictureFolder != nullptr && *pictureFolder != '\0' ? pictureFolder : "out",
                                    std::cout);
}

}  // namespace uidriver
