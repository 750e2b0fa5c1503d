// The remote-assistance page over the stand-in library: loading, the one-time set-up, the ticket fields, the
// buttons and the page's commands. What the library was asked is read from its journal.

#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteAssistanceTestSupport.h"
#include "crt/Format.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "registry/Registry.h"
#include "suite/rpch/ZmvxRpch.h"
#include "suite/settings/Settings.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"
#include "win32/HotKeys.h"
#include "win32/Sessions.h"
#include "win32/VirtualKeys.h"

namespace remoteassistancetest {
namespace {

constexpr UINT kEndKey = 0x23;
constexpr DWORD kOtherSession = 7;

// Writes the folder to the registry, so it must run before the library is set up. A failed ASSERT
// leaves only this function; the test itself goes on.
void SetDataFolder(const char16_t* folder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            0);
  // The size is in bytes and includes the closing zero: a folder of 6 characters is written as (6
  // + 1) * 2 = 14 bytes.
  const std::u16string value(folder);
  EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            0);
  RegCloseKey(key);
}

// Places the text as CF_TEXT, one byte per character, so only plain characters should be passed.
void PutOnClipboard(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // SetClipboardData requires movable memory, and the extra byte holds the closing zero that ends
  // the text.
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  auto* bytes = static_cast<char*>(GlobalLock(memory));
  std::copy(text.c_str(), text.c_str() + text.size() + 1, bytes);
  // The block must be unlocked before it is handed over. After that it belongs to the system,
  // which is why it is not freed here.
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

// Sends input the way the keyboard does: focus the field, give the key to the window holding the
// document, then dispatch what the key left in the queue, because effects such as a moved focus or
// a changed button may come only with those messages.
class ZmBehav_RemoteAssistanceTest : public RemoteAssistanceTest {
 protected:
  // The window the page's document lives in.
  HWND EngineWindow() const { return Find(u"ra_body").get_element_hwnd(true); }
  // Sets the focus each time, so it cannot be used to see where the focus went after earlier
  // typing.
  void Type(const char16_t* id, std::u16string_view text) {
    hlengine::testing::Focus(Find(id));
    hlengine::testing::TypeText(EngineWindow(), text);
    win32::testing::DispatchPending();
  }
  // The states say which modifier keys are held, as in 'V' with CONTROL_KEY_PRESSED for a paste.
  void Press(const char16_t* id, UINT key, UINT states = 0) {
    hlengine::testing::Focus(Find(id));
    hlengine::testing::KeyPress(EngineWindow(), key, states);
    win32::testing::DispatchPending();
  }
  bool Focused(const char16_t* id) const { return Find(id).get_state(STATE_FOCUS); }
};

TEST_F(ZmBehav_RemoteAssistanceTest, WithoutTheLibraryThePageIsDisabledAndSaysSoAtEachOpening) {
  // InstallLibrary is left out on purpose, so loading fails.
  Start();
  EXPECT_FALSE(assistance_->Library().IsLoaded());
  for (int opening = 1; opening <= 2; ++opening) {
    Open();
    // The presence of the attribute counts, whatever its value.
    EXPECT_NE(Find(u"ra_body").get_attribute("disabled"), nullptr);
    EXPECT_TRUE(Disabled(u"ra_request"));
    EXPECT_TRUE(Disabled(u"ra_provide"));
    EXPECT_EQ(assistance_->SessionState(), ZmBehav_RemoteAssistance::kIdle);
    // One more box for each opening: the message is repeated and not remembered as already shown.
    ASSERT_EQ(host_.boxes.size(), static_cast<size_t>(opening));
    EXPECT_EQ(host_.boxes.back().text, crt::FormatW(htmlui::LanguageString(364).c_str(), u"kdwZra.dll"));
    EXPECT_EQ(host_.boxes.back().type, MB_ICONERROR);
    Close();
  }
  EXPECT_FALSE(assistance_->IsLibraryInitialised());

  Open();
  // The command is taken as the page's own, yet no control dialog follows without the library.
  EXPECT_TRUE(assistance_->OnCommand(u"start_session", Find(u"ra_body"), Find(u"ra_body")));
  EXPECT_TRUE(host_.controlDialogs.empty());
}

TEST_F(ZmBehav_RemoteAssistanceTest, LoadingTakesTheViewersCodesAndRegistersTheComponentRunner) {
  InstallLibrary();
  // Set before Start, because the codes are asked for while the library is loaded, as the journal
  // below shows. The high words differ from zero so that the comparison covers the low words
  // alone: 0x10301 & 0xFFFF is 0x301.
  Control<ZraSetCmdCodes>(zra::kSetCmdCodesExport)(0x10301, 0x20302, 0x30303);
  Start();
  EXPECT_TRUE(assistance_->Library().IsLoaded());
  const ViewerCommandCodes& codes = RemoteAssistanceCommandCodes();
  EXPECT_EQ(codes.fullScreen & 0xFFFF, 0x301u);
  EXPECT_EQ(codes.fileTransfer & 0xFFFF, 0x302u);
  EXPECT_EQ(codes.ctrlAltDel & 0xFFFF, 0x303u);
  EXPECT_EQ(LibraryJournal(), "ZRADllGetCmdCodes()\nRegisterExternalSrv(service)\n");
  EXPECT_FALSE(assistance_->IsLibraryInitialised()) << "set up only before its first use";

  // Calls the function that the behaviour registered, just as the library would.
  const ZraExternalService runner = Control<ZraRegisteredExternalSrv>(zra::kRegisteredExternalSrvExport)();
  ASSERT_NE(runner, nullptr);
  suite::rpch::ClearRunSystemComponentCalls();
  EXPECT_EQ(runner(12), 0);
  // An answer other than 0 from the component call turns into -1 for the library. The answer is
  // shared state and is put back to 0 afterwards.
  suite::rpch::SetRunSystemComponentAnswer(5);
  EXPECT_EQ(runner(13), -1);
  suite::rpch::SetRunSystemComponentAnswer(0);
  // The number given to the runner arrives as the second argument; the failed call is listed as
  // well.
  EXPECT_EQ(suite::rpch::RunSystemComponentCalls(), (std::vector<std::string>{"1, 12, 0", "1, 13, 0"}));
}

TEST(RemoteAssistanceLogPathTest, TheFolderAndTheSettingAreJoinedByOneSeparator) {
  struct Case {
    const char16_t* folder;
    const char16_t* setting;
    const char* path;
  };
  // A slash and a backslash both count as a separator already present. An empty folder gets none,
  // so the setting stands alone, but an empty setting after a folder still leaves the separator:
  // "C:\log" gives "C:\log\".
  const Case cases[] = {
      {u"", u"zra.log", "zra.log"},
      {u"C:\\log\\", u"zra.log", "C:\\log\\zra.log"},
      {u"C:\\log/", u"zra.log", "C:\\log/zra.log"},
      {u"C:\\log", u"zra.log", "C:\\log\\zra.log"},
      {u"C:\\log", u"", "C:\\log\\"},
      {u"", u"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoteAssistanceLogPath(c.folder, c.setting), c.path) << c.path;
  }
}

TEST_F(ZmBehav_RemoteAssistanceTest, TheFirstOpeningSetsTheLibraryUpOnceWithTheLogPathAndTheServer) {
  // The data folder and the log setting must be in place before the first opening, which reads
  // them once for the set-up.
  SetDataFolder(u"C:\\ProgramData\\ZEMRO Software\\Zemro");
  ASSERT_EQ(engine_.Core().SetPropertyString(settings_keys::kRemoteAssistanceLogFilePath, u"zra\\session.log"), 0u);
  InstallLibrary();
  Start();
  // Drops the calls made while loading, so the journal below can be compared as a whole.
  Control<ZraClearJournal>(zra::kClearJournalExport)();
  Open();
  Close();
  // The second opening must add nothing to the journal.
  Open();
  EXPECT_TRUE(assistance_->IsLibraryInitialised());
  // Three parts make the path: the data folder, a "log" folder, and the setting, which may hold a
  // subfolder of its own.
  EXPECT_EQ(assistance_->LibraryLogPath(), "C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\zra\\session.log");
  // Comparing the whole journal also fixes the order: first the set-up, then the server.
  EXPECT_EQ(LibraryJournal(),
            "ZRADllInit(1, callbacks, \"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\zra\\session.log\") -> 0\n"
            "ZRADllSetZRCServerW(\"https://zrc.zemro.com\")\n");
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_FALSE(Disabled(u"ra_request"));
}

TEST_F(ZmBehav_RemoteAssistanceTest, TheServerComesFromTheCommonSettings) {
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"ZRCServerURL", u"https://pairing.example"), 0u);
  InstallLibrary();
  Start();
  // Called directly, since the set-up does not need an open page.
  assistance_->InitZraLibrary();
  EXPECT_EQ(JournalCount("ZRADllSetZRCServerW(\"https://pairing.example\")"), 1);
}

TEST_F(ZmBehav_RemoteAssistanceTest, TicketKeysEnterUpperCaseLettersAndDigitsOnly) {
  InstallLibrary();
  Start();
  Open();
  struct Case {
    const char16_t* typed;
    const char16_t* entered;
  };
  const Case cases[] = {{u"a", u"A"}, {u"Z", u"Z"}, {u"7", u"7"}, {u"-", u""}, {u" ", u""}, {u"#", u""}};
  for (const Case& c : cases) {
    // Empties the field, so that each case shows only its own key. A refused key then leaves it
    // empty.
    Find(u"zra_ticket_2").set_value(json::value(std::u16string()));
    Type(u"zra_ticket_2", c.typed);
    EXPECT_EQ(Value(u"zra_ticket_2"), c.entered) << crt::Utf16ToUtf8(c.typed);
  }
}

TEST_F(ZmBehav_RemoteAssistanceTest, TheFocusMovesBetweenTheTicketFields) {
  InstallLibrary();
  Start();
  Open();
  // Three characters do not fill the field, so the focus has to stay.
  Type(u"zra_ticket_1", u"ab1");
  EXPECT_TRUE(Focused(u"zra_ticket_1"));
  // Typed without setting the focus again; the character must land in the field that has it, and
  // the focus seen next is the page's own doing.
  hlengine::testing::TypeText(EngineWindow(), u"c");
  EXPECT_EQ(Value(u"zra_ticket_1"), u"AB1C");
  EXPECT_TRUE(Focused(u"zra_ticket_2")) << "the fourth character moves on";

  // The second field is empty here, so Backspace has nothing to delete in it.
  Type(u"zra_ticket_2", u"\b");
  EXPECT_TRUE(Focused(u"zra_ticket_1")) << "Backspace in the empty second field moves back";
}

TEST_F(ZmBehav_RemoteAssistanceTest, PastingAWholeTicketFillsBothFieldsAsItIs) {
  InstallLibrary();
  Start();
  Open();
  // Lower case stays lower case, unlike typed letters, which become upper case.
  PutOnClipboard("abcd-efgh");
  // Pasted into the second field and still split over both: the part before the dash goes to the
  // first.
  Press(u"zra_ticket_2", 'V', CONTROL_KEY_PRESSED);
  EXPECT_EQ(Value(u"zra_ticket_1"), u"abcd");
  EXPECT_EQ(Value(u"zra_ticket_2"), u"efgh");
  EXPECT_FALSE(Disabled(u"ra_provide"));

  // Neither is a whole ticket: one lacks the dash, the other has five characters after it. The
  // second field must stay empty and the button disabled.
  for (const char* other : {"abcdefgh", "abcd-efghi"}) {
    SetTicket(u"", u"");
    PutOnClipboard(other);
    Press(u"zra_ticket_1", 'V', CONTROL_KEY_PRESSED);
    EXPECT_EQ(Value(u"zra_ticket_2"), u"") << other;
    EXPECT_TRUE(Disabled(u"ra_provide")) << other;
  }
}

TEST_F(ZmBehav_RemoteAssistanceTest, TheButtonsFollowTheTicketAndTheSession) {
  InstallLibrary();
  Start();
  Open();
  SetTicket(u"ABCD", u"1234");
  EXPECT_FALSE(Disabled(u"ra_request"));
  EXPECT_FALSE(Disabled(u"ra_provide"));
  // Requesting help needs no ticket, so only the provide button reacts to the missing character.
  SetTicket(u"ABCD", u"123");
  EXPECT_FALSE(Disabled(u"ra_request"));
  EXPECT_TRUE(Disabled(u"ra_provide"));

  SetTicket(u"ABCD", u"1234");
  // The order matters: the empty ticket is refused and leaves both buttons enabled, and only then
  // does the real one start a session that disables them.
  for (const char16_t* ticket : {u"", u"ABCD-1234"}) {
    EXPECT_EQ(assistance_->StartProvide(ticket), *ticket != u'\0');
    assistance_->UpdateButtons();
    EXPECT_EQ(Disabled(u"ra_request"), *ticket != u'\0');
    EXPECT_EQ(Disabled(u"ra_provide"), *ticket != u'\0');
  }
  // Made while the provided session is still set; it is accepted as well, and the buttons stay
  // disabled.
  EXPECT_TRUE(assistance_->StartRequest());
  assistance_->UpdateButtons();
  EXPECT_TRUE(Disabled(u"ra_request"));
  EXPECT_TRUE(Disabled(u"ra_provide"));
  EXPECT_EQ(JournalCount("ZRADllProvideRemoteAssistance(\"ABCD-1234\", notifier, 0) -> 0"), 1);
  EXPECT_EQ(JournalCount("ZRADllRequestRemoteAssistance(notifier, 1, 0, 0) -> 0"), 1);
}

TEST_F(ZmBehav_RemoteAssistanceTest, ARefusedStartLeavesTheSessionIdle) {
  InstallLibrary();
  Start();
  Open();
  for (const char* entry : {zra::kRequestRemoteAssistanceExport, zra::kProvideRemoteAssistanceExport}) {
    // Both entry points now answer 3, which counts as a refusal because it is not 0.
    Control<ZraSetResult>(zra::kSetResultExport)(entry, 3);
  }
  EXPECT_FALSE(assistance_->StartRequest());
  EXPECT_EQ(assistance_->SessionState(), ZmBehav_RemoteAssistance::kIdle);
  EXPECT_FALSE(assistance_->StartProvide(u"ABCD-1234"));
  EXPECT_EQ(assistance_->SessionState(), ZmBehav_RemoteAssistance::kIdle);
  // The ticket is stored before the library answers or in spite of its refusal, so it must not be
  // read as a sign of a running session.
  EXPECT_EQ(assistance_->Ticket(), "ABCD-1234");
}

TEST_F(ZmBehav_RemoteAssistanceTest, AnIncompleteTicketSaysSoAndOpensNothing) {
  InstallLibrary();
  Start();
  Open();
  SetTicket(u"ABCD", u"12");
  // Called directly because the button is disabled for a ticket of four and two characters; the
  // method has to check the ticket by itself.
  assistance_->ShowProvideDialog(Find(u"ra_body"));
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{htmlui::LanguageString(530)});
  EXPECT_EQ(host_.boxes.back().type, MB_ICONERROR);
  // Only the start of the line is given, so a call with any ticket would be counted.
  EXPECT_EQ(JournalCount("ZRADllProvideRemoteAssistance"), 0);
  EXPECT_EQ(assistance_->OpenProvideDialog(), nullptr);
}

TEST_F(ZmBehav_RemoteAssistanceTest, EnterProvidesOnlyWhileTheProvideButtonIsEnabled) {
  InstallLibrary();
  Start();
  Open();
  SetTicket(u"ABCD", u"123");
  Press(u"zra_ticket_2", VK_RETURN);
  EXPECT_EQ(JournalCount("ZRADllProvideRemoteAssistance"), 0);

  SetTicket(u"ABCD", u"1234");
  Steps steps;
  // Queued before the key is pressed, because Press does not return while the modal dialog is
  // open. The step runs inside the dialog's own message loop and closes it; without it the test
  // would hang.
  steps.Post([this] {
    const HWND dialog = assistance_->OpenProvideDialog();
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, kRaCloseDialog, 0, 0);
  });
  Press(u"zra_ticket_2", VK_RETURN);
  EXPECT_EQ(JournalCount("ZRADllProvideRemoteAssistance(\"ABCD-1234\", notifier, 0) -> 0"), 1);
  // The handle must be cleared once the dialog has gone, or later reports would be posted to a
  // dead window.
  EXPECT_EQ(assistance_->OpenProvideDialog(), nullptr);
}

TEST_F(ZmBehav_RemoteAssistanceTest, CancelWithoutASessionStillDropsTheEndSessionHotKey) {
  InstallLibrary();
  Start();
  Open();
  Steps steps;
  host_.tray = Steps::MakeWindow();
  // The hot key and the session notification are set up by the test itself, with no session
  // running, so their removal can come only from the cancel command.
  ASSERT_TRUE(RegisterHotKey(host_.tray, kRaEndSessionHotKey, MOD_ALT | MOD_SHIFT, kEndKey));
  ASSERT_TRUE(WTSRegisterSessionNotification(host_.tray, NOTIFY_FOR_ALL_SESSIONS));
  EXPECT_TRUE(assistance_->OnCommand(u"ra_cancel", Find(u"ra_body"), Find(u"ra_body")));
  // False means that no window holds this key combination any more.
  EXPECT_FALSE(win32::PressHotKey(MOD_ALT | MOD_SHIFT, kEndKey));
  // The library is told to abort even though the page has no session.
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 1);
  EXPECT_EQ(win32::InjectSessionChange(WTS_REMOTE_CONNECT, kOtherSession), 0) << "remote control ended too";
  DestroyWindow(host_.tray);
}

TEST_F(ZmBehav_RemoteAssistanceTest, TheRemoteControlSettingsAreSignalledOnlyWhenConfirmed) {
  InstallLibrary();
  Start();
  Open();
  for (const INT_PTR answer : {IDCANCEL, IDOK}) {
    host_.settingsAnswer = answer;
    // Both records are emptied for each answer, so that the signal of one turn cannot be taken for
    // that of the other.
    engine_.ClearJournal();
    app_.broadcasts.clear();
    EXPECT_TRUE(assistance_->OnCommand(u"zrc_settings", Find(u"ra_body"), Find(u"ra_body")));
    // The broadcast goes out for both answers; only the engine's signal depends on OK.
    EXPECT_EQ(app_.broadcasts, std::vector<int>{7});
    EXPECT_EQ(engine_.Journal().find("SignalEvent(0x40027, 1)") != std::string::npos, answer == IDOK) << answer;
  }
  EXPECT_EQ(host_.settingsDialogs, 2);
}

TEST_F(ZmBehav_RemoteAssistanceTest, StartSessionStartsRemoteControlAndUnknownCommandsAreLeft) {
  InstallLibrary();
  Start();
  Open();
  EXPECT_TRUE(assistance_->OnCommand(u"start_session", Find(u"ra_body"), Find(u"ra_body")));
  EXPECT_EQ(JournalCount("ZRADllStartZRCSession(notifier, 1, 1) -> 0"), 1);
  // False leaves the command to other handlers.
  EXPECT_FALSE(assistance_->OnCommand(u"ra_unknown", Find(u"ra_body"), Find(u"ra_body")));
}

TEST_F(ZmBehav_RemoteAssistanceTest, OnlyCloseActsOfTheConnectionAnswers) {
  InstallLibrary();
  Start();
  Open();
  for (const char16_t* word : {u"allow", u"deny", u"other"}) {
    ZmHtm_Command command(crt::FormatW(u"behavior:ZmBehav_RemoteAssistance:%s", word).c_str(), nullptr, page_.get());
    // Parsed by hand, because the command is passed straight to the method and not sent through
    // the page.
    command.Parse();
    EXPECT_FALSE(assistance_->OnConnectionAnswer(command));
  }
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 0);
  EXPECT_TRUE(host_.controlDialogs.empty());

  ZmHtm_Command close(u"behavior:ZmBehav_RemoteAssistance:close", nullptr, page_.get());
  close.Parse();
  // The answer is false for "close" too, so the return value does not tell whether it acted; the
  // abort in the journal does.
  EXPECT_FALSE(assistance_->OnConnectionAnswer(close));
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 1);
}

TEST_F(ZmBehav_RemoteAssistanceTest, TheEndOfRemoteAssistanceEndsThePagesSession) {
  InstallLibrary();
  Start();
  Open();
  SetTicket(u"ABCD", u"1234");
  // Gives the page a session to lose, which disables the provide button as long as it runs.
  ASSERT_TRUE(assistance_->StartProvide(u"ABCD-1234"));
  Steps steps;
  host_.tray = Steps::MakeWindow();
  host_.popupWindow = Steps::MakeWindow();
  // Shows the connection notice, so there is something to close when the end is reported.
  assistance_->ShowMasterConnectionToaster(kRaConnectedByRequestTitle);
  app_.BroadcastNotification(AppEvent::kRemoteAssistanceEnded, 0);
  EXPECT_EQ(assistance_->SessionState(), ZmBehav_RemoteAssistance::kIdle);
  // The test does not call UpdateButtons here; the page has to refresh itself on the notification.
  EXPECT_FALSE(Disabled(u"ra_provide"));
  EXPECT_EQ(host_.closed, std::vector<int32_t>{kRaConnectionToasterOwner}) << "remote control ended too";
  // The end has already happened, so the library must not be asked to abort it again.
  EXPECT_EQ(JournalCount("ZRADllAbortCurrentSession()"), 0);
}

TEST_F(ZmBehav_RemoteAssistanceTest, TheStatusLogKeepsLinesAndEscapesTheirTextArguments) {
  InstallLibrary();
  Start();
  // A null text adds nothing, not even an empty line, as the comparison below shows.
  assistance_->AppendStatus(nullptr);
  // Only the argument is escaped; the break after the line stays markup, or the page would show it
  // as text.
  assistance_->AppendStatusFormat(u"Connected to %s", u"<b>WS</b>");
  assistance_->AppendStatusFormat(u"%d seconds", 5);
  EXPECT_EQ(assistance_->StatusLog(), u"Connected to &lt;b&gt;WS&lt;/b&gt;<br/>5 seconds<br/>");
  // Longer than one status line may be, so the text is cut at the limit. The break comes after the
  // cut and does not count towards it.
  const std::u16string longText(6000, u'x');
  // Empties the log, so that the long line can be compared alone.
  assistance_->ResetSession();
  assistance_->AppendStatusFormat(u"%s", longText);
  EXPECT_EQ(assistance_->StatusLog(), std::u16string(ZmBehav_RemoteAssistance::kStatusLineLimit, u'x') + u"<br/>");
}

}  // namespace
}  // namespace remoteassistancetest
