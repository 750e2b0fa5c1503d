/*
 * Checks how a settings command's text becomes the request that opens a settings window, and what
 * is derived from that request. The first test parses commands written with positional arguments
 * and with named parameters, and compares the four resulting fields. The second maps a dialog name
 * to a context type and frame number, and the third asks a request for its password area. The
 * tests share no state, and each table row prints its own input on failure.
 */
#include "app/object/SettingsLaunchRequest.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace {

// Positional arguments are read as dialog, page, object, so in the third row {6B0C} becomes the
// id. Among named parameters scan_id supplies the id and wins over a provider: scan_id=S with
// provider=WebShield gives S. A provider without provider_id leaves the id empty, as does
// provider_id without a provider.
TEST(SettingsLaunchRequestTest, TheCommandNamesWindowPageScanTypeAndObject) {
  const struct {
    const char16_t* command;
    const char16_t* dialog;
    const char16_t* page;
    const char16_t* scanType;
    const char16_t* id;
  } rows[] = {
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS:default_page", u"IDR_HTM_DIALOG_SETTINGS", u"", u"", u""},
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_scan", u"IDR_HTM_DIALOG_SETTINGS", u"settings_scan", u"", u""},
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS_TASK:settings_scan:{6B0C}", u"IDR_HTM_DIALOG_SETTINGS_TASK",
       u"settings_scan", u"", u"{6B0C}"},
      {u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_TASK,scan_id={6B0C},page=p,scan_type=full)",
       u"IDR_HTM_DIALOG_SETTINGS_TASK", u"p", u"full", u"{6B0C}"},
      {u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_FW,provider_id=1,provider=Firewall)",
       u"IDR_HTM_DIALOG_SETTINGS_FW", u"", u"", u"Firewall"},
      {u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_FW,provider_id=1)", u"IDR_HTM_DIALOG_SETTINGS_FW", u"", u"",
       u""},
      {u"frame:settings(dialog=D,provider=WebShield)", u"D", u"", u"", u""},
      {u"frame:settings(dialog=D,scan_id=S,provider_id=1,provider=WebShield)", u"D", u"", u"", u"S"},
      // Only the positional page leaves the choice to the window.
      {u"frame:settings(dialog=D,page=default_page)", u"D", u"default_page", u"", u""},
      // Named parameters hide every positional argument.
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS(x=1)", u"", u"", u"", u""},
      {u"frame:settings:IDR_HTM_DIALOG_SETTINGS:p:id(dialog=D)", u"D", u"", u"", u""},
      {u"frame:settings", u"", u"", u"", u""},
  };
  for (const auto& row : rows) {
    const SettingsLaunchRequest request = SettingsLaunchRequest::FromCommand(ZmHtm_Command(row.command));
    const std::string command = crt::Utf16ToUtf8(row.command);
    EXPECT_EQ(request.dialog, row.dialog) << command;
    EXPECT_EQ(request.page, row.page) << command;
    EXPECT_EQ(request.scanType, row.scanType) << command;
    EXPECT_EQ(request.id, row.id) << command;
  }
}

// The match is on the whole string and on case: a further letter, a trailing space or lower case
// each falls through to the provider kind with frame 2.
TEST(SettingsLaunchRequestTest, OnlyTheExactNamesOfTheGlobalAndTaskWindowsAreTheirs) {
  const struct {
    const char16_t* dialog;
    const char16_t* contextType;
    int frameId;
  } rows[] = {
      {u"IDR_HTM_DIALOG_SETTINGS", u"settings_global", 246},
      {u"IDR_HTM_DIALOG_SETTINGS_TASK", u"settings_scan", 32},
      {u"IDR_HTM_DIALOG_SETTINGSX", u"settings_provider", 2},
      {u"IDR_HTM_DIALOG_SETTINGS_FW", u"settings_provider", 2},
      {u"idr_htm_dialog_settings", u"settings_provider", 2},
      {u"IDR_HTM_DIALOG_SETTINGS_TASK ", u"settings_provider", 2},
  };
  for (const auto& row : rows) {
    const SettingsWindowKind kind = SettingsWindowKindOf(row.dialog);
    EXPECT_EQ(std::u16string(kind.contextType), row.contextType) << crt::Utf16ToUtf8(row.dialog);
    EXPECT_EQ(kind.frameId, row.frameId) << crt::Utf16ToUtf8(row.dialog);
  }
}

TEST(SettingsLaunchRequestTest, AnObjectsSettingsAskTheProtectionSettingsPassword) {
  SettingsLaunchRequest request;
  request.dialog = u"IDR_HTM_DIALOG_SETTINGS";
  EXPECT_EQ(request.PasswordArea(), 406u);
  // The same request is asked again with nothing but the id changed, so the move from 406 to 404
  // comes from the id being non-empty.
  request.id = u"{6B0C}";
  EXPECT_EQ(request.PasswordArea(), 404u);
}

}  // namespace
