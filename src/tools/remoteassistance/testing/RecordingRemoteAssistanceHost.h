#pragma once

// The remote-assistance behaviour's host for tests: it keeps the message boxes and the recorded steps, answers
// the settings dialog as set, and makes plain dialogs as the remote-control start dialog.

#include <memory>
#include <string>
#include <vector>

#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "tools/remoteassistance/RemoteAssistanceHost.h"

namespace remoteassistancetest {

class RecordingRemoteAssistanceHost final : public RemoteAssistanceHost {
 public:
  struct Box {
    std::u16string text;
    UINT type;
    HWND parent;
  };

  int ShowMessage(const std::u16string& text, UINT type, HWND parent) override {
    boxes.push_back({text, type, parent});
    return IDOK;
  }
  HWND TrayWindow() override { return tray; }
  INT_PTR RunZrcSettingsDialog() override {
    ++settingsDialogs;
    return settingsAnswer;
  }
  std::unique_ptr<ZmHtm_Dialog> MakeControlDialog(const std::u16string& workstation) override {
    controlDialogWorkstations.push_back(workstation);
    return std::make_unique<ZmHtm_Dialog>();
  }
  void RecordPendingStep(std::string_view name) override { steps.emplace_back(name); }

  std::vector<Box> boxes;
  std::vector<std::string> steps;
  std::vector<std::u16string> controlDialogWorkstations;
  HWND tray = nullptr;
  int settingsDialogs = 0;
  INT_PTR settingsAnswer = IDCANCEL;
};

}  // namespace remoteassistancetest
