#pragma once

// A toaster: a small borderless HTML window that slides in from the taskbar side, shows one or more pages of
// one message type, stays for its life time (longer while the mouse rests on it) and slides out again. The
// toaster manager makes it, stacks it and deletes it once its window is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWnd.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmToaster.h"

class ZmToasterManager;

inline constexpr int32_t kMaxToasterPages = 51;
// The window class every toaster shares.
inline constexpr LPCWSTR kPopupWindowClass = u"kdw_zm_popup_wndclass";

class ZmHtm_Popup : public CWnd, public ZmHtm_Base, public ZmToaster {
 public:
  // Judges the taskbar's edge from the work area, for every toaster, and refreshes the screen-reader record.
  ZmHtm_Popup();
  ~ZmHtm_Popup() override;

  bool CreatePopup(const ZmPopupMessageParams& request, LPCWSTR templateName) override;
  bool AddMessagePage(std::unique_ptr<ZmPopupMessageParams> page) override;
  int32_t State() const override { return state_; }
  int32_t MessageType() const override { return messageType_; }
  const ZmPopupMessageParams* Current() const override { return current_; }
  HWND Handle() const override { return m_hWnd; }
  RECT WindowRect() const override;
  LONG GetTargetPosition() const override;
  LONG StackSize() const override;
  void ShiftBy(LONG distance) override;
  void MoveSlideStartBy(LONG distance) override;
  void SetReshown(bool reshown) override { reshown_ = reshown; }
  void OfferBootScanOnClose() override { offerBootScan_ = true; }
  void OfferRescueDiscOnClose() override { offerRescueDisc_ = true; }
  bool KeepsFactoryWhenShownAgain() const override { return false; }
  void DestroyToasterWindow() override;

  virtual void OnShown();
  virtual void Show(UINT slideInTime, UINT holdTime, UINT slideOutTime, int32_t step);
  // Leaves at once: the stack closes the gap now.
  virtual void Close();
  // True when the timer id is one of the toaster's states.
  virtual bool SlideStep(UINT_PTR id);
  virtual void FillBody();
  virtual bool IsWaitingForContent() const { return false; }
  // `animate` false leaves at once; otherwise the toaster stays `holdTime` ms, or slides out now without one.
  virtual void StartClose(bool animate, UINT holdTime);
  LONG GetFarEdgeDistance() const;
  // Sizes the window to its document, anchored on the taskbar side; the stack beyond follows.
  void FitToContent();

  HWND GetHwnd() const override { return m_hWnd; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  void SendNotification(AppEvent event, LPARAM value) override;
  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

  int32_t PageIndex() const { return pageIndex_; }
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  bool IsPinned() const { return pinned_; }
  bool IsReshown() const { return reshown_; }
  POINT Position() const { return {x_, y_}; }
  POINT SlideStart() const { return {x0_, y0_}; }

 protected:
  ZmToasterManager* Manager() const { return manager_; }
  // Closes when the document (the toaster's own, or a frame's) offers at most one button.
  void CloseWhenSingleButton(const htmlayout::dom::element& document, HELEMENT source);
  void PostClose();
  // The requester's one answer: the window's end adds no result after it.
  void TellClosed(int reason);
  // The "zm_command" of the first visible "[default_command]" element moves to "top_panel".
  void TakeOverDefaultCommand();

 private:
  void StartSlideOut();
  void SlideIn();
  void SlideOut();
  void OnLifeTimeOver();
  void ApplyPosition(UINT flags);
  void Redraw();
  void ShowPage(int32_t index);
  void UpdatePageButtons();
  // The request's title heads the page where it has one; otherwise the template's own heading does.
  void ShowHeading();
  void FillContent(htmlayout::dom::element& content);
  void MarkFlags(htmlayout::dom::element& body) const;
  void SetInitParams(const ZmPopupMessageParams& page);
  void ShowProgress(LPARAM value);
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  void RunOffers();

  UINT slideInTime_ = 0;
  UINT holdTime_ = 0;
  UINT slideOutTime_ = 0;
  UINT slideInPeriod_ = 0;
  UINT slideOutPeriod_ = 0;
  int32_t state_ = kToasterCreated;
  LONG x_ = 0;
  LONG y_ = 0;
  int32_t step_ = 2;
  LONG x0_ = 0;
  LONG y0_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  bool reshown_ = false;
  ZmToasterManager* manager_ = nullptr;
  ZmPopupMessageParams* current_ = nullptr;
  bool toldClosed_ = false;
  bool offerBootScan_ = false;
  bool offerRescueDisc_ = false;
  int32_t messageType_ = 0;
  std::vector<std::unique_ptr<ZmPopupMessageParams>> pages_;
  // The template's heading as loaded, for the pages without a title of their own.
  std::optional<std::u16string> templateHeading_;
  int32_t pageIndex_ = 0;
  bool pinned_ = false;
  // Only a window this object made runs the closing steps when it goes.
  bool windowMade_ = false;
  bool accessibilityActive_ = false;
};
