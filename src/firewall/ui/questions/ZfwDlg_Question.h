#pragma once

// The firewall's always-on-top question about a connection no rule covers. It shows the program, the
// connection and what is known of the program's file, and writes the user's answer into the firewall's
// question record, which the firewall reads once the dialog has closed. Built, filled and answered on the
// user-interface thread while the engine's request waits.

#include <cstdint>
#include <string>
#include <string_view>

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

class CGetFileSignature;
class ZmAppContext;
struct ZfwAppInfo;
struct ZfwEndpoint;
struct ZfwQuestion;

inline constexpr const char16_t* kFirewallQuestionPage = u"IDR_HTM_DIALOG_ALERT_FIREWALL";

class ZfwDlg_Question : public ZmHtm_DlgTopmost {
 public:
  // Both records stay the firewall's; `applicationInfo` may be null, `questionRecord` too (a page shown without
  // the engine's question, which then fills and answers nothing).
  ZfwDlg_Question(ZmAppContext& context, ZfwQuestion* questionRecord, const ZfwAppInfo* applicationInfo);
  // A question still open (the program is ending) is denied this time only, so the engine's waiting request gets
  // an answer. A signature lookup still running is let go: its worker deletes it and its answer touches nothing.
  ~ZfwDlg_Question() override;

  // Group 5 brings the signature lookup's answer; every group goes on to the base.
  void SendNotification(AppEvent event, LPARAM value) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  // "allow" and "deny" answer and end the dialog with 1; other commands are the base's.
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  // Closing denies, this time only.
  void OnCancel() override;

  ZfwQuestion* question;
  const ZfwAppInfo* appInfo;
  CGetFileSignature* signatureRequest = nullptr;

 private:
  void FillQuestion(const std::u16string& program);
  void FillEndpoint(const ZfwEndpoint& endpoint, std::u16string_view addressId, std::u16string_view portId);
  void FillFileTexts(const std::u16string& path);
  void FillSignature(const std::u16string& path);
  void ShowLevel();
  void ShowSignature();
  void ReleaseSignatureLookup();
  void Answer(int32_t answer);
  void Deny();
  int32_t SliderLevel() const;

  void SetText(std::u16string_view id, const std::u16string& text) const;
  void SetAttribute(std::u16string_view id, const char* name, const char16_t* value) const;
  void RemoveAttribute(std::u16string_view id, const char* name) const;

  ZmAppContext& context_;
  bool answered_ = false;
};
