#pragma once

// A dialog that shows content fetched from the remote-content service inside one of its own pages: the page
// shows a waiting element at once, the remote document loads into the page's frame "remote_content", and
// once it has arrived the dialog sizes itself to it, shows it and comes to the front. Without content after
// 15 seconds the dialog ends by itself. Commands of the content that leave the dialog close it first.

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "mfc/CString.h"
#include "notify/core/ZmRemoteContentDialogParams.h"

// The timer that ends a dialog whose content does not come.
inline constexpr UINT_PTR kRemoteContentTimer = 10001;
inline constexpr UINT kRemoteContentTimeout = 15000;
// What a dialog without its content ends with.
inline constexpr INT_PTR kRemoteContentFailed = 3;

class ZmHtm_DlgRemoteContent : public ZmHtm_Dialog {
 public:
  // Shown at once unless the request's `visible` is 0; the content is the request's `dialogText`.
  ZmHtm_DlgRemoteContent(LPCWSTR title, const ZmRemoteContentDialogParams& request);
  // On the desktop: the desktop is the parent and the dialog stays out of sight until its content came.
  // `ownerValue` is the caller's, kept for it.
  ZmHtm_DlgRemoteContent(LPCWSTR contentUrl, LPCWSTR title, bool onDesktop, UINT windowFlags, INT_PTR ownerValue);
  ~ZmHtm_DlgRemoteContent() override;

  BOOL DestroyWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  void RestorePlacement(UINT flags) override;
  void OnCommandOk(ZmHtm_Command& command) override;
  virtual void OnRemoteContentReady();

  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  void OnDocumentLoaded(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  LRESULT OnAttachBehavior(NMHL_ATTACH_BEHAVIOR& record) override;

  const CString& ContentUrl() const { return contentUrl_; }
  const ZmRemoteContentDialogParams& Request() const { return request_; }
  INT_PTR OwnerValue() const { return ownerValue_; }
  bool IsContentLoaded() const { return contentLoaded_; }

 protected:
  // Stops the time-out: the content is there.
  void MarkContentLoaded();
  // Without a parent window, and unless a subclass cleared it, the dialog goes above the others.
  void RaiseWhenTopLevel();
  void TellListener(int reason) const;
  // The form of OnDocumentLoaded for dialogs whose content shows itself: the time-out starts only when the
  // frame's document has loaded, and nothing counts documents.
  void OnDocumentLoadedTimingTheContent(UINT uid);
  // For a dialog shown again and again: the title its next window gets, and the load state of a fresh dialog,
  // waiting for its content with the time-out armed.
  void SetTitle(LPCWSTR title) { title_ = title; }
  void ResetLoadState();

  bool topmostWhenTopLevel_ = true;

 private:
  htmlayout::dom::element ContentFrame() const;
  htmlayout::dom::element ContentDocument() const;
  htmlayout::dom::element ContentBody() const;
  void StartTimer();
  void StopTimer();
  void ShowTitle();
  void OnTimeout();
  void RevealContent();
  void SizeToContent(const htmlayout::dom::element& body);
  void MarkTextLeavesForScreenReaders();
  void PlaceByContentPosition(const htmlayout::dom::element& body);
  void SavePageValues();
  void SaveContentValues();

  CString title_;
  bool timeoutArmed_ = true;
  ZmRemoteContentDialogParams request_;
  CString contentUrl_;
  bool hiddenUntilLoaded_ = false;
  bool contentLoaded_ = false;
  int documentsLoaded_ = 0;
  UINT_PTR timerId_ = 0;
  INT_PTR ownerValue_ = 0;
};
