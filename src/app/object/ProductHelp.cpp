/*
 * Answers the help command by telling the main window and then showing one of two helps, chosen by
 * a setting that is read anew each time. The offline help opens a topic of the compiled help file
 * in the viewer. The online help builds a frame, hands its ownership to NamedFrames and shows it
 * with a title and an address. ProductHelpCommands ties the command word to Help.
 */
#include "app/object/ProductHelp.h"

#include <memory>
#include <string>
#include <vector>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/NamedFrames.h"
#include "app/object/ZmDlg_Chromium.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/UiResourceModules.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "shell/HtmlHelp.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"
#include "utilities/WebAddress.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kUiCounterMessage = 0x613;
constexpr LPARAM kHelpOpenedCounter = 8;
constexpr DWORD kSettingsStore = 2;
constexpr DWORD kWarningLevel = 3;
constexpr UINT kHelpTitle = 8349;
constexpr uint32_t kHelpDialogId = 0x83;
constexpr int32_t kHelpElement = 202;
constexpr const char16_t* kHelpPage = u"IDR_HTM_DIALOG_HELP";
constexpr const char16_t* kStartTopic = u"::/About_zemro.html";

// The default passed is 0, so the online help is used unless the setting asks otherwise.
bool WantsOfflineHelp() {
  int32_t offline = 0;
  kdw::settings::GetProperty(kSettingsStore, u"Common", u"ShowOfflineHelpFallback", 0, &offline);
  return offline != 0;
}

// A page may name the address; anything but a web address would load a file or a script into the frame.
std::u16string HelpAddress(const ZmHtm_Command& command) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  // The address is the third token, so a command with only two falls through to the built address
  // without a warning.
  if (tokens.size() > 2) {
    if (IsWebAddress(tokens[2])) {
      return tokens[2];
    }
    logDebugA(kWarningLevel, "help: the given address is not a web address; the help's own is shown");
  }
  std::u16string address;
  BuildIpmRequestUrl(address, kHelpElement);
  return address;
}

}  // namespace

void ProductHelp::Help(ZmHtm_Command& command) {
  // Sent rather than posted, so the main window has handled the message before any help opens.
  // With no main window this step is skipped; the online help still opens, but the offline one
  // returns early.
  if (const HWND mainWindow = context_.MainWindowHandle()) {
    SendMessageW(mainWindow, kUiCounterMessage, 0, kHelpOpenedCounter);
  }
  if (WantsOfflineHelp()) {
    ShowOfflineHelp();
  } else {
    ShowOnlineHelp(command);
  }
}

void ProductHelp::ShowOfflineHelp() const {
  if (context_.MainWindowHandle() == nullptr) {
    return;
  }
  // The topic is appended straight to the file name: help.chm becomes help.chm::/About_zemro.html.
  const std::u16string topic = helpFile_ + kStartTopic;
  const HWND viewer = HtmlHelpW(GetDesktopWindow(), topic.c_str(), HH_DISPLAY_TOPIC, 0);
  if (viewer != nullptr && !IsWindowVisible(viewer)) {
    ShowWindow(viewer, SW_SHOW);
  }
}

// Each help replaces the one before, whose window goes with its object.
void ProductHelp::ShowOnlineHelp(const ZmHtm_Command& command) {
  auto frame = std::make_unique<ZmDlg_Chromium>(&frameHost_, kHelpDialogId);
  // The flags are changed while this function still owns the frame; after the move below, only the
  // pointer that Replace returns may be used.
  frame->placementFlags &= ~(kPlaceSavedWidth | kPlaceSavedHeight);
  ZmDlg_Settings* help = frames_.Replace(kHelpPage, std::move(frame));
  const ParamMap parameters{{u"title", htmlui::LanguageString(kHelpTitle)}, {u"url", HelpAddress(command)}};
  NamedFrames::Show(help, kHelpPage, parameters, SW_SHOWNORMAL, context_.Core());
}

ZmHostCommandTable<ProductHelp> ProductHelpCommands() {
  static constexpr ZmHostCommand<ProductHelp> kCommands[] = {
      {u"help", [](ProductHelp& help, ZmHtm_Command& command) { help.Help(command); }},
  };
  return kCommands;
}
