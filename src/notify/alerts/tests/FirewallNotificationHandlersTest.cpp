/*
 * Drives the firewall, certificate and mail notification handlers against a recording tray and
 * host. The fixture loads the data library into a simulated engine and takes the firewall
 * interface from it; tests that depend on it assert first that it is there. A handler's effects
 * are read from its return value, the toasters and dialogs the tray recorded, the host's
 * broadcasts and the engine's journal of calls. Loops over cases clear the records they check at
 * the start of a round, so that one row can't pass on the traces of another.
 */
#include "notify/alerts/FirewallNotificationHandlers.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "RecordingFirewallAlertHost.h"
#include "engine/DataLibrary.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/AuthorizationAndProfileRecords.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ZfwQuestion.h"
#include "engine/interfaces/ZfwRecords.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"

namespace {

using alerttest::RecordingAlertTray;
using alerttest::RecordingFirewallAlertHost;

// The message whose lParam carries a TrayDialogRequest; AnswerDialogs uses it to tell dialog
// requests from other messages sent to the tray.
constexpr UINT kTrayShowDialog = 0x83F6;

class FirewallNotificationHandlersTest : public ::testing::Test {
 protected:
  FirewallNotificationHandlersTest() {
    // Load gives 0 on success. After a failure firewall_ stays null, and only the tests that
    // assert on it fail.
    if (library_.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\kdwData.dll") == 0) {
      library_.GetFirewall(&firewall_);
    }
  }
  static std::filesystem::path ProgramFolder(const machine::TemporaryPrefix& prefix) {
    return prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  std::u16string Text(size_t index) const { return std::u16string(tray_.toasters.at(index)->text.Str()); }
  bool JournalHas(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }
  // The dialog requests sent, answering `result` for each.
  void AnswerDialogs(LRESULT result, int32_t chosenMode = -1) {
    // Every message gets `result` as its answer, but only dialog requests are stored. The request
    // is copied because the message carries just a pointer to the sender's record.
    tray_.onSend = [this, result, chosenMode](UINT message, WPARAM, LPARAM record) -> LRESULT {
      if (message == kTrayShowDialog) {
        const auto* request = reinterpret_cast<const TrayDialogRequest*>(record);
        dialogs_.push_back(*request);
        // Plays the user's choice by writing the mode into the profile that the request points to.
        // This is right only for requests whose first value is a ZfwNetworkProfile; other tests
        // leave chosenMode at -1, and nothing is written.
        if (chosenMode >= 0 && request->first != 0) {
          reinterpret_cast<ZfwNetworkProfile*>(request->first)->profile = chosenMode;
        }
      }
      return result;
    };
  }

  // The order of these members matters: engine_ is built from the folder of prefix_, and tray_
  // takes the core from engine_. Destruction runs the other way, so library_ goes before the
  // engine it was loaded into.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder(prefix_)};
  engine::DataLibrary library_;
  IZemroFirewall* firewall_ = nullptr;
  RecordingAlertTray tray_{&engine_.Core()};
  RecordingFirewallAlertHost host_;
  std::vector<TrayDialogRequest> dialogs_;
};

TEST_F(FirewallNotificationHandlersTest, SslWarningsByKind) {
  struct Case {
    int32_t kind;
    const char16_t* body;
  };
  tray_.strings[61379] = u"Weak";
  tray_.strings[61382] = u"Old";
  tray_.strings[61385] = u"Protocol %s";
  // Kinds 1 and 4 put the passed text behind their string, kinds 5 and 6 format the protocol's
  // name into string 61385, and 7 and 0 show nothing while the handler still returns 0.
  const Case cases[] = {{1, u"Weak <&>"},      {4, u"Old <&>"}, {5, u"Protocol SSL2"},
                        {6, u"Protocol SSL3"}, {7, nullptr},    {0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    tray_.toasters.clear();
    EXPECT_EQ(OnSslProtocolWarning(tray_, u"<&>", c.kind), 0);
    if (c.body == nullptr) {
      EXPECT_TRUE(tray_.toasters.empty());
      continue;
    }
    ASSERT_EQ(tray_.toasters.size(), 1u);
    const std::u16string body(c.body);
    // The table holds the text unescaped, so for kinds up to 4 the expectation keeps the part
    // before the first space and adds the escaped form: "Weak <&>" becomes "Weak &lt;&amp;&gt;".
    EXPECT_EQ(Text(0), c.kind <= 4 ? body.substr(0, body.find(u' ')) + u" &lt;&amp;&gt;" : body);
    EXPECT_EQ(tray_.toasters[0]->messageType, 3);
    EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"");
  }
}

TEST_F(FirewallNotificationHandlersTest, SslWarningTextIsEscaped) {
  tray_.strings[61380] = u"Broken";
  EXPECT_EQ(OnSslProtocolWarning(tray_, u"<script>", 2), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(Text(0), u"Broken &lt;script&gt;");
}

TEST_F(FirewallNotificationHandlersTest, CertificateProblemsAreListedInTheirOrder) {
  struct Case {
    DWORD flags;
    const char16_t* text;
  };
  // Lines follow the bits from the lowest up, one per problem. 0x1 and 0x100 stand for the same
  // line, which appears once even when both are set. 0x82 gives the lines of 0x2 and 0x80, in that
  // order.
  const Case cases[] = {{0x100, u"S61246\n"},
                        {0x1, u"S61246\n"},
                        {0x101, u"S61246\n"},
                        {0, u""},
                        {0x80 | 0x2, u"S61247\nS61344\n"},
                        {0xFF, u"S61246\nS61247\nS61248\nS61249\nS61250\nS61251\nS61315\nS61344\n"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SslProblemsText(tray_, c.flags), c.text) << c.flags;
  }
}

TEST_F(FirewallNotificationHandlersTest, TheCertificateQuestionIsAskedEvenWithoutProblemsAndGivesItsAnswers) {
  struct Case {
    int32_t answer;
    int32_t remember;
    int32_t accepted;
    int32_t remembered;
  };
  // Only answer 1 accepts, and the wish to remember counts only together with it: answers 0 and 2
  // with remember set still give 0 for both outputs.
  const Case cases[] = {{1, 1, 1, 1}, {1, 0, 1, 0}, {0, 1, 0, 0}, {2, 1, 0, 0}};
  for (const Case& c : cases) {
    host_.sslQuestions.clear();
    host_.sslAnswer = c.answer;
    host_.sslRemember = c.remember;
    // Starting at 9, a value that no row expects, shows that the handler writes both outputs in
    // every case, also when the answer is a refusal.
    int32_t accepted = 9;
    int32_t remember = 9;
    EXPECT_EQ(OnSslSecurityException(tray_, host_, 1, 2, 3, 4, 5, 0, 7, &accepted, &remember), 0);
    ASSERT_EQ(host_.sslQuestions.size(), 1u);
    EXPECT_EQ(host_.sslQuestions[0].problems, u"");
    EXPECT_EQ(host_.sslQuestions[0].value2, 2u);
    EXPECT_EQ(host_.sslQuestions[0].value7, 7u);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(remember, c.remembered);
  }
}

TEST_F(FirewallNotificationHandlersTest, TheMailSignatureToasterSetsItsOutput) {
  tray_.pool[u"mail_signature_toaster"] = u"<p>signed %s</p>";
  int32_t shown = 0;
  // Without the tray window the handler returns 21 and leaves its output at 0; once the tray is
  // ready the same call shows the toaster and sets it to 1.
  tray_.trayReady = false;
  EXPECT_EQ(OnMailSignatureToaster(tray_, &shown), 21);
  EXPECT_EQ(shown, 0);
  tray_.trayReady = true;
  EXPECT_EQ(OnMailSignatureToaster(tray_, &shown), 0);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  // The pool text reaches the toaster as it stands: its %s is not filled in.
  EXPECT_EQ(Text(0), u"<p>signed %s</p>");
  EXPECT_EQ(tray_.toasters[0]->messageType, 0);
}

TEST_F(FirewallNotificationHandlersTest, TheMailSslQuestionOpensTheSettingsOnlyOnOk) {
  for (const LRESULT answer : {LRESULT{1}, LRESULT{2}}) {
    tray_.messageBoxes.clear();
    tray_.sent.clear();
    tray_.messageBoxAnswer = answer;
    std::u16string command;
    tray_.onSend = [&](UINT message, WPARAM, LPARAM text) -> LRESULT {
      if (message == WM_ZM_RUN_COMMAND_TEXT) {
        // The text is copied while the message is being handled, since lParam is only a pointer
        // lent for the call.
        command = reinterpret_cast<LPCWSTR>(text);
      }
      return 0;
    };
    EXPECT_EQ(OnShowMailSslSettings(tray_), 0);
    ASSERT_EQ(tray_.messageBoxes.size(), 1u);
    EXPECT_EQ(tray_.messageBoxes[0].text, u"S61331");
    EXPECT_EQ(tray_.messageBoxes[0].type, 1u);
    EXPECT_EQ(tray_.messageBoxes[0].countDownButton, 6u);
    EXPECT_EQ(tray_.messageBoxes[0].countDown, 0);
    // With answer 2 no command is sent, so the string keeps its initial empty value.
    EXPECT_EQ(command, answer == 1 ? u"frame:settings:IDR_HTM_DIALOG_SETTINGS_SH_MAIL:settings_sh_mail_ssl" : u"");
  }
}

TEST_F(FirewallNotificationHandlersTest, ANewNetwork) {
  ASSERT_NE(firewall_, nullptr);
  struct Case {
    const char* name;
    LRESULT dialogResult;
    int32_t mode;
    bool remoteAgrees;
    bool withFirewall;
    int answer;
    bool modeSet;
    bool broadcast;
  };
  // A dialog result other than 1, or a refusal in the remote session, gives 1223 with no mode set
  // and no broadcast. A missing firewall is no failure: the answer is 0 and event 8 is still
  // broadcast, only SetMode is left out.
  const Case cases[] = {
      {"closed without 1", 2, 2, true, true, 1223, false, false},
      {"private", 1, 2, true, true, 0, true, true},
      {"public refused remotely", 1, 3, false, true, 1223, false, false},
      {"public agreed", 1, 3, true, true, 0, true, true},
      {"no firewall", 1, 1, true, false, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.clear();
    host_.context.broadcasts.clear();
    host_.context.firewall = c.withFirewall ? firewall_ : nullptr;
    host_.remoteSessionAgrees = c.remoteAgrees;
    AnswerDialogs(c.dialogResult, c.mode);
    // The journal keeps growing over the calls, so without clearing it a SetMode from an earlier
    // row would be found again.
    engine_.ClearJournal();
    ZfwNetworkProfile profile{};
    int32_t remember = 1;
    EXPECT_EQ(OnNetworkDetected(tray_, host_, &profile, &remember), c.answer);
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].kind, kTrayDialogNetworkDetected);
    EXPECT_EQ(std::u16string(dialogs_[0].page), u"IDR_HTM_DIALOG_NETWORK_DETECTED");
    EXPECT_EQ(dialogs_[0].modal, 1);
    // The dialog gets the address of the caller's own variable, so what it writes there reaches
    // the caller directly.
    EXPECT_EQ(dialogs_[0].second, reinterpret_cast<INT_PTR>(&remember));
    EXPECT_EQ(JournalHas("SetMode("), c.modeSet) << engine_.Journal();
    EXPECT_EQ(host_.context.broadcasts, c.broadcast ? std::vector<WPARAM>{8} : std::vector<WPARAM>{});
  }
  tray_.trayReady = false;
  ZfwNetworkProfile profile{};
  int32_t remember = 0;
  EXPECT_EQ(OnNetworkDetected(tray_, host_, &profile, &remember), 21);
}

TEST_F(FirewallNotificationHandlersTest, AProfileChangeNamesTheModeAndTheEscapedProfile) {
  struct Case {
    int32_t mode;
    const char16_t* body;
  };
  tray_.pool[u"fw_profile_change"] = u"%s|%s";
  tray_.strings[825] = u"private";
  tray_.strings[826] = u"public";
  // Modes 1 and 2 both read as private and 3 as public. Mode 4 has no name but still shows its
  // toaster with an empty first part, while mode 0 gives neither toaster nor broadcast.
  const Case cases[] = {{0, nullptr},
                        {1, u"private|&lt;i&gt;Cafe&lt;/i&gt;"},
                        {2, u"private|&lt;i&gt;Cafe&lt;/i&gt;"},
                        {3, u"public|&lt;i&gt;Cafe&lt;/i&gt;"},
                        {4, u"|&lt;i&gt;Cafe&lt;/i&gt;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    tray_.toasters.clear();
    host_.context.broadcasts.clear();
    ZfwNetworkProfile profile{};
    // Copies the 11 characters without a terminator; the zeroed profile above supplies it.
    std::u16string(u"<i>Cafe</i>").copy(profile.name, 11);
    profile.profile = c.mode;
    EXPECT_EQ(OnFirewallProfileChanged(tray_, host_, &profile), 0);
    if (c.body == nullptr) {
      EXPECT_TRUE(tray_.toasters.empty());
      EXPECT_TRUE(host_.context.broadcasts.empty());
      continue;
    }
    ASSERT_EQ(tray_.toasters.size(), 1u);
    EXPECT_EQ(Text(0), c.body);
    EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"S400");
    EXPECT_EQ(host_.context.broadcasts, std::vector<WPARAM>{8});
  }
}

TEST_F(FirewallNotificationHandlersTest, SettingsAndStateChangesAreBroadcast) {
  EXPECT_EQ(OnFirewallSettingsChanged(host_), 0);
  EXPECT_EQ(OnFirewallStateChanged(host_), 0);
  EXPECT_EQ(host_.context.broadcasts, (std::vector<WPARAM>{8, 9}));
}

TEST_F(FirewallNotificationHandlersTest, TheFirewallQuestionRunsItsDialogOnTheRecord) {
  // No mode is passed, because the first value of this request points to a ZfwQuestion, which the
  // stub must not write to as a network profile.
  AnswerDialogs(1);
  ZfwQuestion record{};
  const ZfwAppInfo application{};
  EXPECT_EQ(OnFirewallQuestion(tray_, &record, &application), 0);
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].kind, kTrayDialogFirewallQuestion);
  EXPECT_EQ(std::u16string(dialogs_[0].page), u"IDR_HTM_DIALOG_ALERT_FIREWALL");
  EXPECT_EQ(dialogs_[0].first, reinterpret_cast<INT_PTR>(&record));
  EXPECT_EQ(dialogs_[0].second, reinterpret_cast<INT_PTR>(&application));

  tray_.trayReady = false;
  // A value set beforehand shows that the handler leaves the record alone when it can't ask;
  // unlike the network question it then returns 0, not 21.
  record.answer = 5;
  EXPECT_EQ(OnFirewallQuestion(tray_, &record, nullptr), 0);
  EXPECT_EQ(dialogs_.size(), 1u) << "no dialog without the tray window";
  EXPECT_EQ(record.answer, 5);
}

TEST_F(FirewallNotificationHandlersTest, ARuleAppliedNamesTheApplicationOrItsGuid) {
  ASSERT_NE(firewall_, nullptr);
  host_.context.firewall = firewall_;
  tray_.pool[u"fw_rule_applied"] = u"%s|%s|%s|%s|%s";
  // Registers the application under the GUID that the four words below make up. Each word is read
  // as little-endian bytes: 0x08070605 gives the groups 0605 and 0807, and 0x0c0b0a09 gives 090a
  // followed by 0b0c.
  ASSERT_EQ(firewall_->SetPropertyString(u"zemrocfg://Firewall/Applications/{04030201-0605-0807-090a-0b0c0d0e0f10}",
                                         u"C:\\Apps\\<Chat>.exe", 0),
            0u);
  struct Case {
    DWORD word1;
    int32_t kind;
    const char16_t* body;
  };
  // The second row differs from the registered GUID in one byte, so no application is found: the
  // GUID takes the place of the file name and both paths stay empty. Kind 3 shows nothing, even
  // for a known application.
  const Case cases[] = {
      {0x04030201, 1,
       u"S443|C:\\Apps\\&lt;Chat&gt;.exe|&lt;Chat&gt;.exe|C:\\Apps\\&lt;Chat&gt;.exe|"
       u"{04030201-0605-0807-090a-0b0c0d0e0f10}"},
      {0x04030299, 2, u"S444||{04030299-0605-0807-090a-0b0c0d0e0f10}||{04030299-0605-0807-090a-0b0c0d0e0f10}"},
      {0x04030201, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    tray_.toasters.clear();
    engine_.ClearJournal();
    EXPECT_EQ(OnFirewallRuleApplied(tray_, host_, c.word1, 0x08070605, 0x0c0b0a09, 0x100f0e0d, c.kind), 0);
    if (c.body == nullptr) {
      EXPECT_TRUE(tray_.toasters.empty());
      continue;
    }
    ASSERT_EQ(tray_.toasters.size(), 1u);
    EXPECT_EQ(std::u16string(tray_.toasters[0]->secondText.Str()), u"S445");
    EXPECT_EQ(Text(0), c.body);
    // Only the first row finds an application, so only there is one opened and due for release.
    EXPECT_EQ(JournalHas("Firewall::ReleaseApplication"), c.kind == 1) << "an opened application is given back";
  }
  host_.context.firewall = nullptr;
  tray_.toasters.clear();
  EXPECT_EQ(OnFirewallRuleApplied(tray_, host_, 1, 2, 3, 4, 1), 0);
  EXPECT_TRUE(tray_.toasters.empty()) << "no toaster without the firewall";
}

TEST_F(FirewallNotificationHandlersTest, TheWordsOfAGuidNameTheSameApplication) {
  ASSERT_NE(firewall_, nullptr);
  host_.context.firewall = firewall_;
  tray_.pool[u"fw_rule_applied"] = u"%s|%s|%s|%s|%s";
  const GUID guid{0x79b58fbf, 0xa58e, 0x4ea3, {0x85, 0xbe, 0x3a, 0x86, 0xeb, 0x7c, 0x63, 0xbd}};
  const std::array<DWORD, 4> words = WordsOfGuid(guid);
  // The second word holds the GUID's third field in its high half and the second in its low half:
  // 4ea3 and a58e. The last eight bytes are packed lowest first, so 85 be 3a 86 becomes
  // 0x863abe85.
  EXPECT_EQ(words, (std::array<DWORD, 4>{0x79b58fbf, 0x4ea3a58e, 0x863abe85, 0xbd637ceb}));
  EXPECT_EQ(OnFirewallRuleApplied(tray_, host_, words[0], words[1], words[2], words[3], 1), 0);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  // The GUID printed from the words equals the one they were made from, which proves that both
  // conversions use the same byte order. No application is registered for it, so it also serves as
  // the name.
  EXPECT_EQ(Text(0), u"S443||{79b58fbf-a58e-4ea3-85be-3a86eb7c63bd}||{79b58fbf-a58e-4ea3-85be-3a86eb7c63bd}");
}

}  // namespace
