// The mail-account, flagged-exclusion and safe-browsing lists: their text forms and their commands.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OwnFormatPage.h"
#include "crt/Utf.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ValueText.h"
#include "notify/core/TrayWindowMessages.h"
#include "settings/behaviors/list/ZmBehav_PropertyListExclud.h"
#include "settings/behaviors/list/ZmBehav_PropertyListSSL.h"
#include "settings/behaviors/list/ZmBehav_PropertyListSandmoor.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"

namespace {

using listtest::OwnFormatPage;
using listtest::Rows;

using MailPage = OwnFormatPage<ZmBehav_PropertyListSSL>;
using FlaggedPage = OwnFormatPage<ZmBehav_PropertyListExclud>;
using SitesPage = OwnFormatPage<ZmBehav_PropertyListSandmoor>;

TEST(MailAccountList, EntriesRoundTripWithTheNameWrittenTwice) {
  MailPage page("mail_accounts.htm");
  page.SetValue(u"n:n(p)-s(995);m:m(q)-t(465)");
  // The columns don't follow the text: n:n(p)-s(995) fills a row with n, p, 995, s, and writing it
  // back has to restore the text's order and the doubled name.
  EXPECT_EQ(page.DataRows(), (Rows{{u"n", u"p", u"995", u"s"}, {u"m", u"q", u"465", u"t"}}));
  EXPECT_EQ(page.GetValue(), u"n:n(p)-s(995);m:m(q)-t(465)");
}

TEST(MailAccountList, APortIsWrittenAsTheNumberItsTextBeginsWithHeldToTheIntegerRange) {
  // A leading zero disappears, and 2147483647 is the largest port that passes unchanged.
  // 4294967321 is 2 to the 32nd plus 25, so wrapping in 32 bits would give 25 instead of the
  // limit; the last text is too large even for 64 bits.
  const struct {
    const char16_t* port;
    const char16_t* written;
  } cases[] = {
      {u"0995", u"995"},
      {u"2147483647", u"2147483647"},
      {u"4294967321", u"2147483647"},
      {u"99999999999999999999", u"2147483647"},
  };
  for (const auto& test : cases) {
    MailPage page("mail_accounts.htm");
    page.SetValue(std::u16string(u"n:n(p)-s(") + test.port + u")");
    EXPECT_EQ(page.GetValue(), std::u16string(u"n:n(p)-s(") + test.written + u")") << crt::Utf16ToUtf8(test.port);
  }
}

TEST(MailAccountList, SettingTheValueTwiceGivesEachAccountOnce) {
  MailPage page("mail_accounts.htm");
  page.SetValue(u"n:n(p)-s(995);m:m(q)-t(465)");
  // The second call has to replace the rows of the first, not add to them.
  page.SetValue(u"n:n(p)-s(995);m:m(q)-t(465)");
  EXPECT_EQ(page.DataRows().size(), 2u) << "no new row either";
}

TEST(MailAccountList, MalformedEntriesAreSkippedButLongAndNonAsciiNamesKept) {
  MailPage page("mail_accounts.htm");
  const std::u16string longName(80, u'a');
  // The first entry has no port in brackets and the last has no structure at all. Both are dropped
  // without ending the reading, so the 80-letter name and the non-ASCII one between them still
  // arrive.
  page.SetValue(u"x:x(p)-s;" + longName + u":" + longName + u"(p)-s(110);\u00e9:\u00e9(imap)-tls(993);broken");
  EXPECT_EQ(page.DataRows(), (Rows{{longName, u"p", u"110", u"s"}, {u"\u00e9", u"imap", u"993", u"tls"}}));
}

TEST(MailAccountList, AnEmptyTextMarksTheAccountsElementEmptyAndAccountsUnmarkIt) {
  MailPage page("mail_accounts.htm");
  page.SetValue(u"");
  // The mark is tested in both directions: the empty text sets it, and the next text with an
  // account has to take it away again.
  EXPECT_NE(page.Find(u"mail_accounts").get_attribute("empty"), nullptr);
  EXPECT_TRUE(page.DataRows().empty());
  page.SetValue(u"n:n(p)-s(995)");
  EXPECT_EQ(page.Find(u"mail_accounts").get_attribute("empty"), nullptr) << "the page says no account was seen";
}

TEST(MailAccountList, AnEmptyFirstRowLeavesItsSeparator) {
  MailPage page("mail_accounts.htm");
  page.SetValue(u"n:n(p)-s(995);m:m(q)-t(465)");
  // Row 2 is the first account. Marked empty it adds no text, but the separator before the second
  // account is still written, so the result begins with a semicolon.
  page.Table().child(2).set_attribute("empty", u"");
  EXPECT_EQ(page.GetValue(), u";m:m(q)-t(465)");
}

TEST(MailAccountList, IsEmptyAlwaysAnswersZero) {
  MailPage page("mail_accounts.htm");
  page.SetValue(u"n:n(p)-s(995)");
  XCALL_PARAMS call;
  call.method_name = "IsEmpty";
  ASSERT_TRUE(page.Behaviour().handle_scripting_call(page.List(), call));
  // The list holds an account and the answer is still 0. The -1 is what get() falls back to, so an
  // answer that isn't a number fails the check.
  EXPECT_EQ(json::value::from(call.retval).get(-1), 0);
  ValueClear(&call.retval);
}

TEST(FlaggedExclusionList, FlagsAndEntriesRoundTrip) {
  FlaggedPage page("flagged.htm");
  // An entry without a prefix has all three flags set, and "<>" clears them all. "<RX>" sets the
  // first and third, giving 1, 0, 1. Writing has to keep these forms apart: full flags give no
  // prefix, no flags give "<>".
  page.SetValue(u"a;<RX>b;<>c");
  EXPECT_EQ(
      page.DataRows(),
      (Rows{{u"1", u"1", u"1", u"a"}, {u"1", u"0", u"1", u"b"}, {u"0", u"0", u"0", u"c"}, {u"0", u"0", u"0", u""}}))
      << "the new row last";
  EXPECT_EQ(page.GetValue(), u"a;<RX>b;<>c");
}

TEST(FlaggedExclusionList, FlagPrefixesReadAsThePartSays) {
  struct Case {
    const char16_t* text;
    std::vector<std::u16string> row;
  };
  // An unknown letter such as Q is passed over. When nothing follows the prefix, or its bracket is
  // never closed, the letters still set their flags but the whole text is kept as the entry: "<R"
  // gives 1, 0, 0 and "<R".
  const Case cases[] = {{u"<W>d", {u"0", u"1", u"0", u"d"}},
                        {u"<RW>", {u"1", u"1", u"0", u"<RW>"}},
                        {u"<XQ>e", {u"0", u"0", u"1", u"e"}},
                        {u"<R", {u"1", u"0", u"0", u"<R"}}};
  for (const Case& c : cases) {
    FlaggedPage page("flagged.htm");
    page.SetValue(c.text);
    EXPECT_EQ(page.DataRows(), (Rows{c.row, {u"0", u"0", u"0", u""}})) << crt::Utf16ToUtf8(c.text);
  }
}

TEST(FlaggedExclusionList, SettingTheValueTwiceGivesEachEntryOnce) {
  FlaggedPage page("flagged.htm");
  page.SetValue(u"a;<W>b");
  page.SetValue(u"a;<W>b");
  const Rows rows = page.DataRows();
  // Stops the test before the rows are indexed. The entry's text is the last value of a row,
  // behind its flags, hence back().
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].back(), u"a");
  EXPECT_EQ(rows[1].back(), u"b");
  EXPECT_EQ(page.GetValue(), u"a;<W>b");
}

TEST(FlaggedExclusionList, AClickOnAFlagKeepsTheRowSelection) {
  FlaggedPage page("flagged.htm");
  page.SetValue(u"a;b");
  const htmlayout::dom::element first = page.Table().child(2);
  const htmlayout::dom::element second = page.Table().child(3);
  hlengine::testing::Click(first.find_first(u".edit_cur_item"));
  // The first row must be current before the flag is clicked, or there would be no selection to
  // keep.
  ASSERT_TRUE(first.get_state(STATE_CURRENT));
  hlengine::testing::Click(second.find_first(u".flag"));
  EXPECT_TRUE(first.get_state(STATE_CURRENT));
  EXPECT_FALSE(second.get_state(STATE_CURRENT));
}

TEST(SafeBrowsingSiteList, EnterAddsThePatternFirstAndEmptiesTheInput) {
  SitesPage page("sandmoor.htm");
  page.SetValue(u"old.example.com*");
  // The key press goes to whatever has the focus, so the input needs it before Enter is sent.
  hlengine::testing::Focus(page.Find(u"input"));
  page.Find(u"input").set_value(json::value(std::u16string_view(u"www.example.org")));
  hlengine::testing::KeyPress(page.Hwnd(), VK_RETURN);
  const Rows rows = page.DataRows();
  // The row count is checked before indexing; the new pattern must come ahead of the old one, with
  // the wildcard added on the way.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], u"www.example.org*");
  EXPECT_EQ(rows[1][0], u"old.example.com*");
  EXPECT_EQ(page.GetValue(), u"www.example.org*;old.example.com*") << "what the page stores holds it";
  EXPECT_EQ(htmlui::ValueText(page.Find(u"input").get_value().raw()), u"");
}

TEST(SafeBrowsingSiteList, AnEmptyInputAddsNothing) {
  SitesPage page("sandmoor.htm");
  const UINT before = page.Table().children_count();
  // Called directly, without focus or keys. An empty input must not turn into an entry that is
  // only the added wildcard.
  page.Behaviour().AddFromInput(page.Find(u"input"), page.Find(u"add"));
  EXPECT_EQ(page.Table().children_count(), before);
}

TEST(SafeBrowsingSiteList, PatternsEndWithAWildcard) {
  SitesPage page("sandmoor.htm");
  // A star is added only when the pattern doesn't already end in a wildcard: a.com becomes a.com*,
  // while endings in "*" and "?" stay.
  for (const auto& [typed, stored] : {std::pair<std::u16string, std::u16string>{u"a.com", u"a.com*"},
                                      {u"b.com/*", u"b.com/*"},
                                      {u"c.com/?", u"c.com/?"}}) {
    // The pattern is changed in place, so a copy is passed and the table entry stays as it is.
    std::u16string text = typed;
    page.Behaviour().NormalizeUrlPattern(text);
    EXPECT_EQ(text, stored);
  }
}

// Stands in for the tray window: keeps the address each switch request carries.
class TraySwitchRecorder {
 public:
  // The window is registered under the tray window's class name, so a request meant for a window
  // of that class ends up in Record. The list of requests is static and outlives each recorder, so
  // it is emptied here.
  TraySwitchRecorder() {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &Record;
    windowClass.lpszClassName = kTrayWindowClass;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, kTrayWindowClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    requests().clear();
  }
  ~TraySwitchRecorder() {
    // The window goes first because Windows won't unregister a class that still has windows.
    // Messages left in the queue are then dropped so that they don't reach a later test.
    DestroyWindow(window_);
    UnregisterClassW(kTrayWindowClass, nullptr);
    win32::testing::DiscardPending();
  }
  TraySwitchRecorder(const TraySwitchRecorder&) = delete;
  TraySwitchRecorder& operator=(const TraySwitchRecorder&) = delete;

  static std::vector<std::u16string>& requests() {
    // Static because the window procedure is a plain callback with no recorder object to store
    // into.
    static std::vector<std::u16string> addresses;
    return addresses;
  }

 private:
  static LRESULT Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ZM_SANDMOOR_BROWSER) {
      // The text is copied while the message is being handled, since the pointer is the sender's
      // and may not be valid afterwards. A null pointer is recorded as "(none)".
      requests().emplace_back(wParam != 0 ? reinterpret_cast<const char16_t*>(wParam) : u"(none)");
      return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
};

TEST(SafeBrowsingSiteList, OpeningAnEntryGivesTheTrayItsAddressWithoutTheWildcard) {
  // Made before the page, so the window is there when the command runs and goes away after the
  // page.
  const TraySwitchRecorder tray;
  SitesPage page("sandmoor.htm");
  page.SetValue(u"www.example.org/*");
  // The entry stands below the heading and the template.
  const htmlayout::dom::element open = page.Table().child(2).find_first(u"button");
  ASSERT_TRUE(open.is_valid());
  ZmHtm_Command command(u"list:open_sandmoor", open);
  ASSERT_EQ(command.Tokens().size(), 3u);
  EXPECT_TRUE(page.Behaviour().OnHtmCommand(command));
  EXPECT_EQ(TraySwitchRecorder::requests(), std::vector<std::u16string>{u"www.example.org/"});
}

}  // namespace
