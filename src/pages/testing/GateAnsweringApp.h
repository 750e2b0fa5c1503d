#pragma once

// A recording application context whose user answers the settings-password prompt once its count-down shows
// (typing the password, then pressing the verb) and presses "ok" in every message box, keeping what each showed;
// it keeps the areas the gate unlocks. The prompt's page comes from the common resource module, so tests load it.

#include <string>
#include <vector>

#include "app/testing/ContextApp.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "settings/ZmDlg_Consent.h"

namespace pagetest {

class GateAnsweringApp : public apptest::ContextApp {
 public:
  BOOL PumpMessage() override {
    AnswerNewestDialog();
    return apptest::ContextApp::PumpMessage();
  }
  UINT UnlockedAreas() const override { return unlockedAreas; }
  void SetUnlockedAreas(UINT areas) override { unlockedAreas = areas; }

  std::u16string password;
  std::u16string promptVerb = u"yes";
  std::vector<std::u16string> prompts;
  std::vector<std::u16string> boxes;
  UINT unlockedAreas = 0;

 private:
  void AnswerNewestDialog() {
    const std::vector<ZmHtm_Base*> windows = HtmlWindows();
    auto* dialog = windows.empty() ? nullptr : dynamic_cast<ZmHtm_Dialog*>(windows.back());
    if (dialog == nullptr || !dialog->LastVerb().empty()) {
      return;
    }
    if (auto* prompt = dynamic_cast<ZmDlg_Consent*>(dialog)) {
      AnswerPrompt(*prompt);
    } else if (auto* box = dynamic_cast<ZmHtm_MessageBox*>(dialog)) {
      AnswerBox(*box);
    }
  }
  void AnswerPrompt(ZmDlg_Consent& prompt) {
    if (prompt.GetElementW(u"no").text().find(u'(') == std::u16string::npos) {
      return;
    }
    prompts.push_back(prompt.GetElementW(u"message").text());
    if (htmlayout::dom::element field = prompt.GetElementW(u"pwd"); field.is_valid()) {
      field.set_value(json::value(std::u16string_view(password)));
    }
    Press(prompt, promptVerb);
  }
  void AnswerBox(ZmHtm_MessageBox& box) {
    const std::u16string text = box.GetElementW(u"text").text();
    if (text.empty()) {
      return;
    }
    boxes.push_back(text);
    Press(box, u"ok");
  }
  static void Press(ZmHtm_Dialog& dialog, const std::u16string& verb) {
    ZmHtm_Command press(verb, nullptr, &dialog);
    dialog.HandleHtmlCommand(press);
  }
};

}  // namespace pagetest
