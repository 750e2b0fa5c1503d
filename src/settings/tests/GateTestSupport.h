#pragma once

// An application with the simulated engine and the program's packed pages and English texts, whose user
// answers every dialog the gate opens as soon as its page shows: consent and password prompts with a verb
// (after typing the password), message boxes with another; what each showed is kept.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/Zm5_App.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/AppShutdown.h"
#include "settings/ZmDlg_Consent.h"
#include "win32/testing/MessagePump.h"

namespace gatetest {

class AnsweringApp : public Zm5_App {
 public:
  using Zm5_App::Zm5_App;

  BOOL PumpMessage() override {
    AnswerNewestDialog();
    return Zm5_App::PumpMessage();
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

class GateTest : public apptest::SimulatedEngineTest {
 protected:
  explicit GateTest(bool connect = true) {
    Install(ZM_DATA_LIBRARY);
    const std::filesystem::path host = HostProgramFolder();
    const std::filesystem::path packed = std::filesystem::path(ZM_PACKED_PROGRAM_FOLDER);
    std::filesystem::create_directories(host / "1033");
    std::filesystem::copy_file(ZM_HTMLUI_TEST_ENGINE, host / "HTMLayout.dll");
    std::filesystem::copy_file(packed / "CommonRes.dll", host / "CommonRes.dll");
    std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", host / "1033" / "UILangRes.dll");
    notify::SetShuttingDown(false);
    app_ = std::make_unique<AnsweringApp>();
    if (connect) {
      EXPECT_TRUE(app_->ConnectEngine());
    }
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    EXPECT_EQ(modules.common.Load((std::u16string(apptest::kProgramFolder) + u"\\CommonRes.dll").c_str()), 0u);
    EXPECT_EQ(modules.language.Load((std::u16string(apptest::kProgramFolder) + u"\\1033\\UILangRes.dll").c_str()), 0u);
  }
  ~GateTest() override {
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    modules.common.Free();
    modules.language.Free();
    app_.reset();
    win32::testing::DiscardPending();
    notify::SetShuttingDown(false);
  }

  static std::filesystem::path HostProgramFolder() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(apptest::kProgramFolder, host), 0u);
    return host;
  }
  // A setting of the password group ("PasswordScan").
  void SetCommon(const std::u16string& name, int32_t value) const {
    ASSERT_EQ(app_->Core()->SetPropertyInt((u"zemrocfg://zemro5/Common/" + name).c_str(), value), 0u);
  }
  void SetPassword(const char16_t* password) const {
    const auto set = reinterpret_cast<enginesim::SetSettingsPasswordFunction>(
        GetProcAddress(control_, enginesim::kSetSettingsPasswordExport));
    ASSERT_EQ(set(password), 0u);
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  std::unique_ptr<AnsweringApp> app_;
};

}  // namespace gatetest
