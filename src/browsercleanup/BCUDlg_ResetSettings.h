#pragma once

// The dialog every destructive clean-up passes through: removing one add-on, removing all add-ons to clean, and
// resetting a browser. Its page embeds the remote content, whose address it builds from the scan result; the
// content lets the user confirm and choose a search provider, then starts the action, which runs on a thread of
// the dialog's own. The thread works on its own copies and only posts its result to the window; while it runs
// every close waits for it, and the destructor joins it, so nothing the thread uses goes before it.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "browsercleanup/JsonDocument.h"
#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

namespace browsercleanup {

class BCUDlg_ResetSettings final : public ZmHtm_Dialog {
 public:
  // The action, given the chosen search-provider id and the mask of the browser elements to reset.
  using CleanupCallback = std::function<void(const std::u16string& searchProviderId, uint32_t elementsToReset)>;

  static constexpr char16_t kPage[] = u"IDR_HTM_DIALOG_BCU_RESET_SETTINGS";
  static constexpr UINT kWindowFlags = 0x81;
  // Posted by the action's thread: 0 on success, else the failure's code.
  static constexpr UINT kActionEndedMessage = 0x840C;
  // The code of a failure that is no clean-up service error.
  static constexpr uint32_t kUnknownFailure = 10020;

  BCUDlg_ResetSettings(const JsonTree& result, const JsonTree& summary, std::u16string actionText,
                       bool listSearchProviders, CleanupCallback callback);
  ~BCUDlg_ResetSettings() override;
  BCUDlg_ResetSettings(const BCUDlg_ResetSettings&) = delete;
  BCUDlg_ResetSettings& operator=(const BCUDlg_ResetSettings&) = delete;

  // The application's icons, which the window takes when it starts.
  void SetWindowIcons(HICON big, HICON small);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  // Held back while the action runs and carried out once it ended.
  void OnOK() override;
  void OnCancel() override;

  BOOL handle_key(HELEMENT he, KEY_PARAMS& params) override;
  BOOL handle_scripting_call(HELEMENT he, XCALL_PARAMS& params) override;
  BOOL handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& params) override;
  void OnDocumentLoaded(UINT uid) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  LRESULT OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record) override;

  // What the caller reads after the modal run.
  bool PageShown() const { return pageShown_; }
  bool CleanupStarted() const { return cleanupStarted_; }
  int32_t ElementsToReset() const { return elementsToReset_; }
  std::u16string SearchProviderId() const { return searchProviderId_; }
  uint32_t ErrorCode() const { return errorCode_; }
  bool IsActionRunning() const { return actionRunning_; }

  // The content's address for the remote-content element: the request address with the search providers, the
  // template, the partner and the summary.
  std::u16string BuildContentUrl(int32_t contentElement) const;

 private:
  enum class HeldClose { kNone, kOk, kCancel };

  htmlayout::dom::element MainBody() const;
  void StartCleanup(const XCALL_PARAMS& params);
  void RunAction(const std::u16string& searchProviderId, uint32_t elementsToReset);
  void OnActionEnded(WPARAM code);
  void ShowContent(const htmlayout::dom::element& document);
  void SizeToContent(const htmlayout::dom::element& document);
  std::u16string SearchProviderObject() const;

  htmlayout::dom::element frameBody_;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::u16string actionText_;
  uint32_t errorCode_ = 0;
  std::u16string summaryJson_;
  JsonTree resultTree_;
  bool listSearchProviders_ = false;
  CleanupCallback cleanupCallback_;
  bool pageShown_ = false;
  bool cleanupStarted_ = false;
  int32_t elementsToReset_ = 0;
  std::u16string searchProviderId_;
  bool actionRunning_ = false;
  HeldClose heldClose_ = HeldClose::kNone;
  std::thread action_;
};

}  // namespace browsercleanup
