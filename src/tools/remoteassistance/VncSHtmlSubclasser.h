#pragma once

// The frame of the library's viewer window. The library makes the window (the remote screen) and hands it over;
// the skin puts its own procedure in front of the library's, lets the HTML engine work on that window and
// draws the caption, the window buttons and the viewer's command buttons in HTML, while the library's
// procedure keeps doing everything the frame does not take. One skin serves every viewer window in turn.

#include <cstdint>
#include <utility>

#include "crt/WinTypes.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "suite/zra/ZRASubClassCallbacks.h"

class RemoteAssistanceHost;

class VncSHtmlSubclasser : public ZmHtm_Base, public ZRASubClassCallbacks {
 public:
  // Border and corner sizes of the frame that resize the window.
  static constexpr LONG kBorder = 5;
  static constexpr LONG kCorner = 15;
  static constexpr LONG kMinimumWidth = 400;
  static constexpr LONG kMinimumHeight = 200;

  explicit VncSHtmlSubclasser(RemoteAssistanceHost& host);
  ~VncSHtmlSubclasser() override;
  VncSHtmlSubclasser(const VncSHtmlSubclasser&) = delete;
  VncSHtmlSubclasser& operator=(const VncSHtmlSubclasser&) = delete;

  // The library's viewer window; the skin takes it over.
  void OnViewerCreated(HWND* viewer) override;
  // Kind 1: the library asks the user to look at the viewer (a message box over it); others: -1.
  int32_t OnViewerNotice(HWND* viewer, int32_t kind) override;

  void Subclass(HWND viewer);
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  HWND GetHwnd() const override { return viewer_; }
  // The frame part under a point of the screen and whether the frame decides it.
  std::pair<LRESULT, bool> HitTest(int x, int y) const;

  // The one skin of the process, null when none is made.
  static VncSHtmlSubclasser* Instance();
  static LRESULT ViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT OnViewerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void GiveBack();
  void ToggleMaximize() const;
  void OnCaptionDoubleClick();
  void ShowMaximizeImage(bool maximized);
  bool IsInElement(const char16_t* id, int x, int y) const;

  RemoteAssistanceHost& host_;
  HWND viewer_ = nullptr;
};
