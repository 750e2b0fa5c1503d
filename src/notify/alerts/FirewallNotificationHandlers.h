#pragma once

// The handlers of the web and mail shields' secure-connection and signature notifications and of every
// firewall notification. Dialogs run on the user-interface thread through the tray window while the calling
// thread waits; their answers go back to the engine through the handler.

#include <array>
#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class AlertTray;
class FirewallAlertHost;
struct ZfwAppInfo;
struct ZfwNetworkProfile;
struct ZfwQuestion;

// What a handler answers when the user cancelled.
inline constexpr int kUserCancelled = 1223;

// Kinds outside 1..6 show nothing.
int OnSslProtocolWarning(AlertTray& tray, LPCWSTR text, int32_t kind);
// The problems text of the certificate's problem flags, one line per problem.
std::u16string SslProblemsText(AlertTray& tray, DWORD problemFlags);
int OnSslSecurityException(AlertTray& tray, FirewallAlertHost& host, DWORD value1, DWORD value2, DWORD value3,
                           DWORD value4, DWORD value5, DWORD problemFlags, DWORD value7, int32_t* accepted,
                           int32_t* remember);
// 21 before the tray window exists.
int OnMailSignatureToaster(AlertTray& tray, int32_t* shown);
int OnShowMailSslSettings(AlertTray& tray);
// The answer is the dialog's, in the question record; `application` may be null. Before the tray window is up it
// answers at once and leaves the record alone.
int OnFirewallQuestion(AlertTray& tray, ZfwQuestion* question, const ZfwAppInfo* application);
int OnFirewallSettingsChanged(FirewallAlertHost& host);
// 1223 when the dialog did not end with 1 or a public network was refused in a remote session; 21 before the tray
// window exists.
int OnNetworkDetected(AlertTray& tray, FirewallAlertHost& host, ZfwNetworkProfile* profile, int32_t* remember);
int OnFirewallProfileChanged(AlertTray& tray, FirewallAlertHost& host, const ZfwNetworkProfile* profile);
int OnFirewallStateChanged(FirewallAlertHost& host);
int OnFirewallRuleApplied(AlertTray& tray, FirewallAlertHost& host, DWORD word1, DWORD word2, DWORD word3, DWORD word4,
                          int32_t kind);
// The four words an application's GUID travels in to OnFirewallRuleApplied, in memory order.
std::array<DWORD, 4> WordsOfGuid(const GUID& guid);
