#pragma once

// An application whose user answers every dialog the settings-password gate opens as soon as its page shows:
// consent and password prompts with a verb (after typing the password), message boxes with another; what each
// showed is kept. Over any application that lists its HTML windows and pumps its messages.

#include <string>
#include <vector>

#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "settings/ZmDlg_Consent.h"

namespace gatetest {

template <typename App>
class DialogAnswering : public App {
 public:
  using App::App;

  BOOL PumpMessage() override {
    AnswerNewestDialog();
    return App::PumpMessage();
  }

  std::u16string password;
  // Empty: prompts are left to their count-down.
  std::u16string promptVerb = u"yes";
  std::u16string boxVerb = u"ok";
  // The message of each prompt, and the text of each message box, in order.
  std::vector<std::u16string> prompts;
  std::vector<std::u16string> boxes;

 private:
  void AnswerNewestDialog() {
    const std::vector<ZmHtm_Base*> windows = this->HtmlWindows();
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
  // Once the count-down shows, the page is complete.
  void AnswerPrompt(ZmDlg_Consent& prompt) {
    if (promptVerb.empty() || prompt.GetElementW(u"no").text().find(u'(') == std::u16string::npos) {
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
    Press(box, boxVerb);
  }
  static void Press(ZmHtm_Dialog& dialog, const std::u16string& verb) {
    ZmHtm_Command press(verb, nullptr, &dialog);
    dialog.HandleHtmlCommand(press);
  }
};

}  // namespace gatetest
