/*
 * Checks how ZmDlg_Alert fills its page and turns the user's choice into an answer, without
 * running a modal loop. A test prepares a question record and texts, opens a small page of its own
 * with Open(), reads what the dialog put there, sets the controls and calls OnOK() or OnCancel()
 * directly. Answers land in the caller's record or in the simulated engine's settings, so the
 * records must live until OK has been handled. The signature tests also serve the message queue,
 * because that result arrives from a worker thread.
 */
#include "app/dialogs/alert/ZmDlg_Alert.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/alert/AlertAnswerRecords.h"
#include "app/dialogs/alert/AlertChoices.h"
#include "app/dialogs/alert/SslExceptionRecord.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "engine/interfaces/AlertQuestionRecords.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/alerts/AlertTexts.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/testing/MessagePump.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";
constexpr char16_t kCommunity[] = u"zemrocfg://zemro5/Common/PropertyCommunity";
constexpr char16_t kSubmit[] = u"zemrocfg://zemro5/Common/SubmitFileToViruslab";
constexpr char16_t kExcludedFiles[] = u"zemrocfg://exclusions/Autosandbox/ExcludedFiles";
// A key for the engine's UI values, which are read and written as raw bytes, and not a property
// address like the ones above.
constexpr char16_t kLastBehaviorAction[] = u"behavior_sh_last_action";

// Holds the complete set of options, so a test can see which ones the dialog removes. Ids and
// values differ in places: the chest option has the value "trezor" and complet_clean has "clean".
// The chest is preselected by the markup, which lets a test tell the page's choice from one made
// by the dialog.
constexpr char kBlockedThreatPage[] =
    "<div id=object></div><div id=infection></div><div id=process></div>"
    "<select id=action size=9><option id=abort_connection value=abort_connection>a</option>"
    "<option id=block value=block>b</option><option id=ignore value=ignore>i</option>"
    "<option id=repair value=repair>r</option><option id=delete value=delete>d</option>"
    "<option id=chest value=trezor selected>c</option><option id=complet_clean value=clean>cc</option>"
    "<option id=fix value=fix>f</option></select>"
    "<div id=expandable></div><div id=expand_bottom></div><div id=report_fp></div>";

// The running application over the simulated engine, with the English texts, and one alert dialog at a time
// on a page of the test's own.
class ZmDlg_AlertTest : public apptest::Zm5_AppFixture {
 protected:
  // The engine has to be connected before a dialog is opened, and the language module loaded
  // before texts are looked up. copy_file() without an overwrite option throws if the target
  // exists, so the mapped folder must not hold the module yet.
  ZmDlg_AlertTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kLanguageModule, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_LANGUAGE_MODULE, host);
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
  }
  // The order matters: the dialog goes first, while the language module and the application it
  // refers to still exist. Messages left in the queue are dropped last, so that the next test
  // starts with an empty one.
  ~ZmDlg_AlertTest() override {
    dialog_.reset();
    htmlui::ResourceModules().language.Free();
    app_.reset();
    win32::testing::DiscardPending();
  }

  // Replaces the dialog of an earlier pass. The new dialog is built before the old one is
  // destroyed, and in a loop the old one's records are already out of scope by then, so destroying
  // a dialog must not touch its records.
  ZmDlg_Alert& Open(int32_t kind, void* answer, AlertTexts* detail, std::string_view body) {
    dialog_ = std::make_unique<ZmDlg_Alert>(*app_, kind, answer, detail);
    // The markup is set before the page is created, because creating the page also fills it; the
    // tests read the filled elements as soon as Open() returns.
    dialog_->SetHtmlText("<html><body>" + std::string(body) + "<button id=ok>OK</button></body></html>");
    EXPECT_TRUE(dialog_->CreatePage(u"IDR_HTM_DIALOG_ALERT_TEST", kTopmostDialogFlags));
    return *dialog_;
  }
  element Find(std::u16string_view id) const { return dialog_->GetElementW(id); }
  bool Has(std::u16string_view id) const { return Find(id).is_valid(); }
  // The marker separates an element that was removed from one whose text is empty.
  std::u16string Text(std::u16string_view id) const { return Has(id) ? Find(id).text() : u"<missing>"; }
  std::u16string Attribute(std::u16string_view id, const char* name) const {
    const char16_t* value = Has(id) ? Find(id).get_attribute(name) : nullptr;
    return value != nullptr ? value : u"<none>";
  }
  // ASSERT_EQ needs a function returning void and leaves just this helper, so a failed write marks
  // the test as failed but does not stop its body.
  void SetInt(const char16_t* url, int32_t value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(url, value), 0u);
  }
  int32_t Int(const char16_t* url) const {
    // If the read fails, -1 stays and cannot be mistaken for a stored 0 or 1.
    int32_t value = -1;
    apptest::Context(*app_).Core()->GetPropertyInt(url, &value);
    return value;
  }
  void SetString(const char16_t* url, const std::u16string& value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString(url, value.c_str()), 0u);
  }
  std::u16string String(const char16_t* url) const {
    // Much larger than the 4500 characters the longest list here has; returning through c_str()
    // cuts the text at its terminator.
    std::u16string text(0x10000, u'\0');
    apptest::Context(*app_).Core()->GetPropertyString(url, text.data(), static_cast<DWORD>(text.size()));
    return text.c_str();
  }
  void Check(std::u16string_view id, bool checked) const {
    element box = Find(id);
    ASSERT_TRUE(box.is_valid());
    if (checked) {
      // The first argument names the states to set, the second those to clear.
      box.set_state(STATE_CHECKED, 0);
    } else {
      box.set_state(0, STATE_CHECKED);
    }
  }
  void Choose(std::u16string_view id, std::u16string_view word) const {
    element control = Find(id);
    ASSERT_TRUE(control.is_valid());
    // Sets the value directly, so a test can also choose a word for which the page has no option.
    control.set_value(json::value(word));
  }
  static std::u16string Language(UINT id) { return htmlui::LanguageString(id); }

  std::unique_ptr<ZmDlg_Alert> dialog_;
};

TEST_F(ZmDlg_AlertTest, ABlockedThreatShowsTheOptionsItsFlagsAllow) {
  struct Case {
    const char* what;
    uint32_t itemFlags;
    uint32_t scanFlags;
    std::vector<const char16_t*> kept;
    std::vector<const char16_t*> deleted;
    const char16_t* chestSelected;
    const char16_t* completeSelected;
  };
  const Case cases[] = {
      {"a network connection keeps only aborting it",
       kBlockedNetworkConnection | kBlockedChestOffered,
       kScanCompleteCleaning,
       {u"abort_connection"},
       {u"block", u"ignore", u"repair", u"delete", u"chest", u"complet_clean", u"fix", u"report_fp"},
       u"<none>",
       u"<none>"},
      {"the chest without complete cleaning keeps the page's choice",
       kBlockedChestOffered,
       0,
       {u"ignore", u"repair", u"delete", u"chest", u"fix"},
       {u"abort_connection", u"block", u"complet_clean"},
       u"",
       u"<none>"},
      {"complete cleaning without the chest is not offered",
       0,
       kScanCompleteCleaning,
       {u"ignore", u"chest"},
       {u"complet_clean", u"block"},
       u"",
       u"<none>"},
      {"the chest with complete cleaning selects cleaning",
       kBlockedChestOffered,
       kScanCompleteCleaning,
       {u"chest", u"complet_clean"},
       {u"block"},
       u"<none>",
       u""},
      {"ignore instead of block",
       kBlockedIgnoreInsteadOfBlock | kBlockedFalsePositiveReport,
       0,
       {u"block", u"report_fp"},
       {u"ignore", u"complet_clean"},
       u"",
       u"<none>"},
  };
  for (const Case& c : cases) {
    ZmScanRecord scan;
    scan.flags = c.scanFlags;
    ZmBlockedThreatQuestion question;
    question.itemFlags = c.itemFlags;
    question.scan = &scan;
    AlertTexts texts;
    texts.object = u"C:\\x\\<a>.exe";
    texts.detectionName = u"EICAR";
    texts.path = u"explorer.exe";
    Open(kAlertBlockedThreat, &question, &texts, kBlockedThreatPage);
    for (const char16_t* id : c.kept) {
      EXPECT_TRUE(Has(id)) << c.what << ": " << std::u16string(id).size();
    }
    for (const char16_t* id : c.deleted) {
      EXPECT_FALSE(Has(id)) << c.what << ": " << std::u16string(id).size();
    }
    EXPECT_EQ(Attribute(u"chest", "selected"), c.chestSelected) << c.what;
    EXPECT_EQ(Attribute(u"complet_clean", "selected"), c.completeSelected) << c.what;
    // The path contains "<a>" and must come back unchanged, so it has to be inserted as text and
    // not as markup.
    EXPECT_EQ(Text(u"object"), u"C:\\x\\<a>.exe") << c.what;
    EXPECT_EQ(Text(u"infection"), u"EICAR") << c.what;
    EXPECT_EQ(Text(u"process"), u"explorer.exe") << c.what;
  }
}

TEST_F(ZmDlg_AlertTest, ANetworkConnectionIsAbortedOnOk) {
  ZmScanRecord scan;
  ZmBlockedThreatQuestion question;
  question.itemFlags = kBlockedNetworkConnection;
  question.scan = &scan;
  AlertTexts texts;
  Open(kAlertBlockedThreat, &question, &texts, kBlockedThreatPage);
  EXPECT_TRUE(Find(u"abort_connection").get_state(STATE_CURRENT));
  // The markup preselects the chest, so this value shows that the dialog moved the selection to
  // the one option left.
  EXPECT_EQ(Find(u"action").get_value().get_string(), u"abort_connection");
  dialog_->OnOK();
  EXPECT_EQ(question.actionCode, 0x8000000);
  // Neither reason for a sample holds here: the community setting was not switched on and the page
  // has no submit box, so the flags come back as they went in.
  EXPECT_EQ(question.itemFlags, kBlockedNetworkConnection) << "no sample without community or the box";
}

TEST_F(ZmDlg_AlertTest, CommunityMembersAlwaysSendASampleOfABlockedThreat) {
  struct Case {
    int32_t community;
    bool submitChecked;
    bool sample;
  };
  // A sample goes out if the user is a community member or has ticked the box, so the first row
  // alone sends none.
  const Case cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {1, true, true}};
  for (const Case& c : cases) {
    // Set before Open(), since the dialog takes the membership over while it opens.
    SetInt(kCommunity, c.community);
    ZmBlockedThreatQuestion question;
    AlertTexts texts;
    Open(kAlertBlockedThreat, &question, &texts, std::string(kBlockedThreatPage) + "<input type=checkbox id=submit>");
    EXPECT_EQ(dialog_->community, c.community);
    EXPECT_EQ(Find(u"expandable").get_style_attribute("visibility") != nullptr, c.community != 0);
    Check(u"submit", c.submitChecked);
    Choose(u"action", u"delete");
    dialog_->OnOK();
    EXPECT_EQ(question.actionCode, 0x2000000);
    EXPECT_EQ((question.itemFlags & kBlockedSendSample) != 0, c.sample) << c.community << c.submitChecked;
    // The setting follows the box and not the sample: in the third row a member leaves the box
    // empty, so the sample flag is set while the stored setting is 0.
    EXPECT_EQ(Int(kSubmit), c.submitChecked ? 1 : 0) << "the box's choice is kept";
  }
}

TEST_F(ZmDlg_AlertTest, ThePageParameterOfABlockedThreatBecomesTheFirstInitParameter) {
  AlertTexts texts;
  texts.reportText = u"URL:x";
  // There is no question record here; the first page parameter has to come from the texts alone.
  Open(kAlertBlockedThreat, nullptr, &texts, kBlockedThreatPage);
  EXPECT_EQ(dialog_->InitPageParam1(), u"URL:x");
  EXPECT_EQ(dialog_->InitPageParam2(), u"");
  EXPECT_EQ(Text(u"object"), u"") << "without a question nothing else is filled";
}

TEST_F(ZmDlg_AlertTest, HiddenItemsFillTheTableWithTheFirstItemsTypeText) {
  // The first item has neither a name nor a description. Its table row therefore needs the type
  // text for 0x30, which is 3073.
  ZmHiddenItem unnamed{u"", u"", 0x30, 0, 0, nullptr, nullptr};
  ZmHiddenItem described{u"drv.sys", u"", 0x40, 0, 0, u"first", u"second"};
  // A second name replaces the first, so the table shows "other". In the same way the last
  // description given wins: "second" for the item above, "only first" where there is no other.
  ZmHiddenItem alternative{u"name", u"other", 0x10, 0, 0, u"only first", nullptr};
  // Built from the tail, because each node needs the address of the one that follows it.
  ZmHiddenItemNode third{nullptr, &alternative};
  ZmHiddenItemNode second{&third, &described};
  ZmHiddenItemNode first{&second, &unnamed};
  ZmHiddenItemList list{&first};
  for (const int32_t kind : {kAlertRootkits, kAlertSuspiciousItems}) {
    ZmHiddenItemsQuestion question;
    question.results = &list;
    // The rootkit table has a name and a description column, the suspicious-items table just the
    // name. The row marked as template is the pattern for the filled rows.
    Open(kind, &question, nullptr,
         kind == kAlertRootkits ? "<table id=rootkits><tr template><td></td><td></td></tr></table>"
                                : "<table id=rootkits><tr template><td></td></tr></table>");
    std::vector<std::u16string> cells;
    // The template row stays in the table and is left out here, since its cells are not items.
    for (const element& cell : Find(u"rootkits").find_all(u"tr:not([template]) td")) {
      cells.push_back(cell.text());
    }
    if (kind == kAlertRootkits) {
      EXPECT_EQ(cells,
                (std::vector<std::u16string>{u"", Language(3073), u"drv.sys", u"second", u"other", u"only first"}));
    } else {
      EXPECT_EQ(cells, (std::vector<std::u16string>{u"", u"drv.sys", u"other"}));
    }
  }
  // If the text could not be loaded, both sides of the table comparison above would be empty and
  // would still match.
  EXPECT_FALSE(Language(3073).empty());
}

TEST_F(ZmDlg_AlertTest, HiddenItemsAnswerByTheirControls) {
  struct Case {
    int32_t community;
    const char* submit;
    const char16_t* action;
    uint32_t expectedAction;
    uint8_t sample;
  };
  // Without a submit box a sample is sent even for a non-member. With an unticked box it is sent
  // for members alone. The last row's unknown word leaves the action at its starting value of 7.
  const Case cases[] = {
      {0, "", u"ignore", 1, 1},
      {0, "<input type=checkbox id=submit>", u"delete", 0, 0},
      {1, "<input type=checkbox id=submit>", u"delete", 0, 1},
      {0, "", u"later", 7, 1},
  };
  for (const Case& c : cases) {
    SetInt(kCommunity, c.community);
    ZmHiddenItemsQuestion question;
    question.action = 7;
    // A value other than 0, so the check after OK proves that the field was really reset.
    question.cleared = 9;
    Open(kAlertRootkits, &question, nullptr,
         std::string("<input type=checkbox id=dont checked><input id=action>") + c.submit);
    Choose(u"action", c.action);
    dialog_->OnOK();
    EXPECT_EQ(question.action, c.expectedAction);
    EXPECT_EQ(question.sendSample, c.sample) << c.community << c.submit;
    EXPECT_EQ(question.dontAskAgain, 1);
    EXPECT_EQ(question.cleared, 0);
  }
}

TEST_F(ZmDlg_AlertTest, ADetectedThreatHidesActionsByFlagAndEscapesTheAddresses) {
  struct Case {
    uint32_t flags;
    LPCWSTR urls;
    std::vector<const char16_t*> deleted;
    UINT blockText;
  };
  // The hiding flags can be combined: the second row removes ignoring and also changes the
  // blocking text from 187 to 161. A text id of 0 skips the check, because in that row the
  // blocking element itself is gone.
  const Case cases[] = {
      {kThreatHideDelete, u"a<b>", {u"act_delete"}, 187},
      {kThreatHideIgnore | kThreatBlockIsBlocking, nullptr, {u"act_ignore"}, 161},
      {kThreatHideBlock, u"", {u"act_block"}, 0},
  };
  for (const Case& c : cases) {
    ZmThreatDetectedRequest request;
    request.hidingFlags = c.flags;
    request.mainText = u"<b>Threat</b>";
    request.permittedUrls = c.urls;
    Open(kAlertThreatDetected, &request, nullptr,
         "<div id=info></div><div id=permitted_urls></div><div id=act_delete></div><div id=act_ignore></div>"
         "<div id=act_block>x</div>");
    for (const char16_t* id : {u"act_delete", u"act_ignore", u"act_block"}) {
      const bool deleted = std::ranges::find(c.deleted, std::u16string_view(id)) != c.deleted.end();
      EXPECT_EQ(Has(id), !deleted) << c.flags;
    }
    if (c.blockText != 0) {
      EXPECT_EQ(Text(u"act_block"), Language(c.blockText));
    }
    const std::string html = Find(u"info").get_html(false);
    // The main text and the addresses are treated differently inside the same element: the first
    // is inserted as markup, the second is escaped, so "a<b>" appears as "a&lt;b&gt;".
    EXPECT_NE(html.find("<b>Threat</b>"), std::string::npos) << "the engine's markup stays markup";
    // A null and an empty address list count the same, and both hide the permitted_urls element.
    const bool withUrls = c.urls != nullptr && *c.urls != u'\0';
    EXPECT_EQ(html.find("a&lt;b&gt;") != std::string::npos, withUrls) << html;
    EXPECT_EQ(html.find("a<b>"), std::string::npos) << html;
    EXPECT_EQ(Attribute(u"permitted_urls", "hidden"), withUrls ? u"<none>" : u"");
  }
}

TEST_F(ZmDlg_AlertTest, BehaviorAlertsPreselectTheLastAllowedActionAndRememberTheChoice) {
  struct Case {
    int32_t stored;
    int32_t mask;
    int32_t resource;
    const char16_t* preselected;
    UINT resourceText;
  };
  // In the first row the remembered 16 is outside the mask 0x0F, so "deny" is preselected.
  // Resource kinds 0 and 10 have no text and leave the element empty.
  const Case cases[] = {
      {16, 0x0F, 0, u"deny", 0},
      {16, 0x1F, 10, u"deny_chest", 0},
      {2, 0x06, 7, u"allow_trust", 4036},
      {1, 0x1F, 9, u"allow", 4043},
  };
  for (const Case& c : cases) {
    // The last action is stored as the raw bytes of an int32_t and must be in place before the
    // dialog opens, because the preselection is made then.
    ASSERT_EQ(apptest::Context(*app_).Core()->SetUIValue(kLastBehaviorAction, &c.stored, sizeof(c.stored)), 0u);
    int32_t cell = 0;
    AlertTexts texts;
    texts.path = u"C:\\p.exe";
    texts.object = u"HKLM\\Run";
    texts.detail = u"route";
    texts.secondValue = c.mask;
    texts.thirdValue = c.resource;
    Open(kAlertBehaviorShield, &cell, &texts,
         "<div id=program></div><div id=target></div><div id=route></div><div id=resource></div>"
         "<input id=action><div id=allow></div><div id=allow_trust></div><div id=deny></div>"
         "<div id=deny_kill></div><div id=deny_chest></div>");
    // The preselected word is also written back into the caller's texts while the page is being
    // filled, before any answer is given.
    EXPECT_EQ(texts.result, c.preselected) << c.stored << " " << c.mask;
    EXPECT_EQ(Find(u"action").get_value().get_string(), c.preselected);
    EXPECT_EQ(Text(u"resource"), c.resourceText != 0 ? Language(c.resourceText) : u"") << c.resource;
    EXPECT_EQ(Text(u"program"), u"C:\\p.exe");
    EXPECT_EQ(Text(u"route"), u"route");
    for (const BehaviorOption& option : kBehaviorOptions) {
      EXPECT_EQ(Has(option.word), (c.mask & option.bit) != 0) << option.bit;
    }
    // In the first two and the last row the mask allows this action, in the third, with 0x06, it
    // does not. The answer is still 8, since the control's value is taken as it is.
    Choose(u"action", u"deny_kill");
    dialog_->OnOK();
    EXPECT_EQ(cell, 8);
    int32_t remembered = 0;
    ASSERT_EQ(apptest::Context(*app_).Core()->GetUIValue(kLastBehaviorAction, &remembered, sizeof(remembered)), 0u);
    // OK also stores the new choice, which replaces the remembered action for the next alert.
    EXPECT_EQ(remembered, 8);
  }
}

TEST_F(ZmDlg_AlertTest, ADownloadGoesOnOnlyWithContinue) {
  const std::pair<const char16_t*, int32_t> cases[] = {{u"continue", 0}, {u"abort", 1}, {u"later", 1}, {u"", 1}};
  for (const auto& [word, expected] : cases) {
    // The null publisher leaves the page's own "-" in place and selects the signature text 4078;
    // the named publisher further down gives 4079.
    ZmFileReputationQuestion question{7, u"setup.exe", u"example.com", nullptr, u"Browser"};
    Open(kAlertFileReputation, &question, nullptr,
         "<p><span id=file></span></p><div id=origin></div><div id=publisher>-</div><div id=signature></div>"
         "<div id=browser></div><input id=action>");
    EXPECT_EQ(Text(u"file"), u"setup.exe");
    EXPECT_EQ(Text(u"publisher"), u"-");
    EXPECT_EQ(Text(u"signature"), Language(4078));
    Choose(u"action", word);
    dialog_->OnOK();
    EXPECT_EQ(question.answer, expected) << std::u16string(word).size();
  }
  ZmFileReputationQuestion unnamed{0, u"", u"o", u"Publisher", u"b"};
  Open(kAlertFileReputation, &unnamed, nullptr,
       "<p id=holder><span id=file></span></p><div id=publisher></div><div id=signature></div>");
  // With an empty file name the dialog removes the element around the name and not just the name
  // itself, so no half-empty line stays on the page.
  EXPECT_FALSE(Has(u"holder"));
  EXPECT_EQ(Text(u"publisher"), u"Publisher");
  EXPECT_EQ(Text(u"signature"), Language(4079));
}

TEST_F(ZmDlg_AlertTest, RememberingASandboxAnswerKeepsTheProgramsChoice) {
  // The sandbox has to count as loaded in the simulated engine for the first row, which expects
  // the program in its list of virtualized programs.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString(u"zemrocfg://enginesim/State/SandboxLoaded", u"1"), 0u);
  // 3990 characters plus the 13 for the separator and the quoted path exceed the list's capacity,
  // so the answer is given but the list stays as it was.
  const std::u16string full(3990, u'a');
  struct Case {
    const char* what;
    const char16_t* word;
    std::u16string list;
    int32_t answer;
    std::u16string expectedList;
    bool virtualized;
  };
  const Case cases[] = {
      {"sandbox", u"Sandbox", u"", 1, u"", true},
      {"normal on an empty list", u"normal", u"", 2, u"\"C:\\x\\a.exe\"", false},
      {"normal on a list", u"NORMAL", u"\"C:\\b.exe\"", 2, u"\"C:\\b.exe\";\"C:\\x\\a.exe\"", false},
      {"normal on a full list", u"normal", full, 2, full, false},
      {"neither", u"later", u"", 5, u"", false},
  };
  for (const Case& c : cases) {
    // Both lists live in the engine and would otherwise carry over from the row before.
    SetString(kExcludedFiles, c.list);
    SetString(u"zemrocfg://enginesim/SandboxConfig/VirtList", u"");
    int32_t cell = 5;
    AlertTexts texts;
    texts.path = u"C:\\x\\a.exe";
    // The reason flag 0x40000 selects the text 564.
    texts.firstValue = 0x40000;
    Open(kAlertAutoSandbox, &cell, &texts,
         "<div id=file></div><div id=reason></div><div id=action_box></div><input type=checkbox id=remember>");
    EXPECT_EQ(Text(u"reason"), Language(564));
    // The choice is read from the element's action attribute and not from a control's value.
    // "Sandbox" and "NORMAL" show that case does not matter, and "later" leaves the cell at 5.
    Find(u"action_box").set_attribute("action", c.word);
    Check(u"remember", true);
    dialog_->OnOK();
    EXPECT_EQ(cell, c.answer) << c.what;
    EXPECT_EQ(String(kExcludedFiles), c.expectedList) << c.what;
    EXPECT_EQ(String(u"zemrocfg://enginesim/SandboxConfig/VirtList").find(u"C:\\x\\a.exe") != std::u16string::npos,
              c.virtualized)
        << c.what;
  }
}

TEST_F(ZmDlg_AlertTest, AnUnreadableExclusionListIsNeverReplacedByOnePath) {
  // Longer than the capacity allowed for the list, so the dialog cannot read it back whole. Taking
  // the failed read for an empty list would replace 4500 stored characters with a single path.
  const std::u16string stored(4500, u'b');
  SetString(kExcludedFiles, stored);
  int32_t cell = 0;
  AlertTexts texts;
  texts.path = u"C:\\x\\a.exe";
  Open(kAlertAutoSandbox, &cell, &texts, "<div action=normal id=action_box></div><input type=checkbox id=remember>");
  Check(u"remember", true);
  dialog_->OnOK();
  // The program still runs normally this time; just the remembering is dropped.
  EXPECT_EQ(cell, 2);
  EXPECT_EQ(String(kExcludedFiles), stored);
}

TEST_F(ZmDlg_AlertTest, ANeverStoredExclusionListGetsJustTheQuotedPath) {
  int32_t cell = 0;
  AlertTexts texts;
  texts.path = u"C:\\x\\a.exe";
  // Nothing is written to the list beforehand, so a property that does not exist yet has to be
  // treated as an empty list and not as a failed read.
  Open(kAlertAutoSandbox, &cell, &texts, "<div action=normal id=action_box></div><input type=checkbox id=remember>");
  Check(u"remember", true);
  dialog_->OnOK();
  EXPECT_EQ(String(kExcludedFiles), u"\"C:\\x\\a.exe\"");
}

TEST_F(ZmDlg_AlertTest, ACertificateThatCannotBeStoredDisablesOk) {
  for (const int32_t storable : {0, 1}) {
    SslExceptionRecord question;
    question.exceptionStorable = storable;
    question.location = u"https://example.com";
    question.problems = u"expired";
    Open(kAlertCertificateException, &question, nullptr,
         "<div id=status_description></div><div id=location></div>"
         "<input type=checkbox id=permanently_store_exception><div id=add_exclusion></div>");
    EXPECT_EQ(Find(u"ok").get_state(STATE_DISABLED), storable == 0);
    EXPECT_EQ(Find(u"permanently_store_exception").get_state(STATE_DISABLED), storable == 0);
    EXPECT_EQ(Attribute(u"add_exclusion", "hidden"), storable == 0 ? u"" : u"<none>");
    EXPECT_EQ(Text(u"location"), u"https://example.com");
    EXPECT_EQ(Text(u"status_description"), u"expired");
    // The box is ticked just when it is enabled, so the remembered value must equal the storable
    // flag in both passes.
    Check(u"permanently_store_exception", storable != 0);
    // Called directly, so the handler runs even with the button disabled; the answer is 1 in both
    // passes and only the remembering differs.
    dialog_->OnOK();
    EXPECT_EQ(question.answer, 1);
    EXPECT_EQ(question.remember, storable);
  }
}

TEST_F(ZmDlg_AlertTest, TheSampleSettingFollowsTheSubmitBoxOnlyWhereThePageHasOne) {
  SetInt(kSubmit, 1);
  ZmFileReputationQuestion question;
  Open(kAlertFileReputation, &question, nullptr, "<input id=action>");
  dialog_->OnOK();
  EXPECT_EQ(Int(kSubmit), 1);
  // A page without the box must not be taken for one with an empty box. The engine's call journal
  // shows that no 0 was written, even for a moment, which the stored value alone could not prove.
  EXPECT_EQ(Journal().find("SetPropertyInt(zemrocfg://zemro5/Common/SubmitFileToViruslab, 0)"), std::string::npos);

  Open(kAlertFileReputation, &question, nullptr, "<input type=checkbox id=submit>");
  EXPECT_TRUE(Find(u"submit").get_state(STATE_CHECKED)) << "the stored choice is shown";
  Check(u"submit", false);
  dialog_->OnOK();
  EXPECT_EQ(Int(kSubmit), 0);
}

TEST_F(ZmDlg_AlertTest, CancelWritesNoAnswer) {
  int32_t cell = 5;
  AlertTexts texts;
  texts.secondValue = 0x1F;
  Open(kAlertBehaviorShield, &cell, &texts, "<input id=action><input type=checkbox id=submit>");
  // Setting and box are made to differ after the page is open: if cancelling stored the box's
  // state, the setting would read 1 afterwards.
  SetInt(kSubmit, 0);
  Check(u"submit", true);
  dialog_->OnCancel();
  EXPECT_EQ(cell, 5);
  EXPECT_EQ(Int(kSubmit), 0);
}

TEST_F(ZmDlg_AlertTest, TheSafeDesktopCheckShowsThePathAndEmptyDetails) {
  ZmSafeDesktopProgramCheck check{0, u"C:\\y\\b.exe"};
  // No program file is created for this path, so there are no details to show, and the
  // placeholders d, c and s must be cleared from the page.
  Open(kAlertSafeDesktopProgram, &check, nullptr,
       "<div id=path></div><div id=desc>d</div><div id=company>c</div><div id=signed>s</div>");
  EXPECT_EQ(Text(u"path"), u"C:\\y\\b.exe");
  for (const char16_t* id : {u"desc", u"company", u"signed"}) {
    EXPECT_EQ(Text(id), u"");
  }
}

// The safe-desktop check of a program in the prefix, with a version resource, whose signature lookup runs on a
// worker thread and answers through the dialog's queue.
class ZmDlg_AlertSignatureTest : public ZmDlg_AlertTest {
 protected:
  ZmDlg_AlertSignatureTest() {
    // The recorded calls and registered signatures are kept outside the fixture, so they are reset
    // before and after each test; one test counts the calls exactly.
    suite::util::ResetUtil();
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(kProgram, host), 0u);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_VERSIONED_PROGRAM, host);
  }
  ~ZmDlg_AlertSignatureTest() override { suite::util::ResetUtil(); }

  void OpenCheck() {
    // The signed element starts with the waiting attribute, which the answer takes away, and
    // file_details names "frame" as the second element to mark.
    Open(kAlertSafeDesktopProgram, &check_, nullptr,
         "<div id=path></div><div id=desc></div><div id=company></div><div id=signed waiting></div>"
         "<div id=file_details propagate=frame></div><div id=frame></div>");
  }
  // Serves the queue, waiting for messages, until the lookup's answer (group 5) has reached the dialog.
  void WaitForTheAnswer() {
    MSG message;
    // Blocks without a timeout until a message arrives; WM_QUIT or an error also ends the loop. A
    // message is dispatched before it is examined, so the dialog has already shown the result when
    // this returns.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
      // The window handle is compared too, because the same message number and group could be
      // meant for another window of the application.
      if (message.message == WM_APP && message.wParam == 5 && message.hwnd == dialog_->GetSafeHwnd()) {
        return;
      }
    }
  }

  // A window far too small for its page: the answer's placement fits it to the page again.
  void Squeeze() const { ::MoveWindow(dialog_->GetSafeHwnd(), 0, 0, 1, 1, FALSE); }
  bool FitsItsPageAgain() const {
    RECT placed{};
    ::GetWindowRect(dialog_->GetSafeHwnd(), &placed);
    return placed.right - placed.left > 1 && placed.bottom - placed.top > 1;
  }

  static constexpr char16_t kProgram[] = u"C:\\Programs\\Scanner.exe";
  // A member and not a local of OpenCheck(), because the dialog keeps the pointer after that
  // function has returned.
  ZmSafeDesktopProgramCheck check_{0, kProgram};
};

TEST_F(ZmDlg_AlertSignatureTest, ASignedProgramShowsItsSignatureAndSigner) {
  // The signature must be registered before the dialog opens, since opening it starts the lookup
  // on the worker thread.
  ASSERT_TRUE(suite::util::SignFile(kProgram, u"Maker Ltd.", u"Valid signature"));
  OpenCheck();
  // The answer comes through this thread's queue, which is not served until WaitForTheAnswer(), so
  // the lookup is still held here even if the worker has finished.
  ASSERT_NE(dialog_->signatureRequest, nullptr);
  EXPECT_EQ(Text(u"path"), kProgram);
  EXPECT_EQ(Text(u"desc"), u"Scanner of the tests");
  // Until the answer arrives the company comes from the program's version resource; the signer's
  // name replaces it afterwards.
  EXPECT_EQ(Text(u"company"), u"Test Maker");

  Squeeze();
  WaitForTheAnswer();
  EXPECT_TRUE(FitsItsPageAgain());
  EXPECT_EQ(dialog_->signatureRequest, nullptr) << "the answered lookup is let go";
  EXPECT_EQ(Text(u"signed"), u"Valid signature");
  EXPECT_EQ(Text(u"company"), u"Maker Ltd.");
  EXPECT_EQ(Attribute(u"file_details", "signed"), u"yes");
  EXPECT_EQ(Attribute(u"frame", "signed"), u"yes");
  EXPECT_EQ(Attribute(u"signed", "waiting"), u"<none>");
  const std::vector<std::string> calls = suite::util::RecordedUtilCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The recorded text goes on with " ->" and the call's result, which is cut off so that just the
  // call and its arguments are compared.
  EXPECT_EQ(calls[0].substr(0, calls[0].find(" ->")), "GetFileSignatureDetails(C:\\Programs\\Scanner.exe, 3, -1)");
}

TEST_F(ZmDlg_AlertSignatureTest, AnUnsignedProgramSaysSoAndKeepsItsCompany) {
  OpenCheck();
  Squeeze();
  WaitForTheAnswer();
  EXPECT_TRUE(FitsItsPageAgain());
  // Nothing was signed, so the lookup reports a status other than 0 and the text 395 is shown. The
  // signer's name is used for signed programs alone, which is why the company from the version
  // resource stays.
  EXPECT_EQ(Text(u"signed"), Language(395));
  EXPECT_FALSE(Text(u"signed").empty());
  EXPECT_EQ(Text(u"company"), u"Test Maker");
  EXPECT_EQ(Attribute(u"file_details", "signed"), u"no");
  EXPECT_EQ(Attribute(u"frame", "signed"), u"no");
  EXPECT_EQ(Attribute(u"signed", "waiting"), u"<none>");
}

}  // namespace
