#pragma once

// What the toaster manager asks of one of its toaster windows. The windows stand on the HTML window framework,
// which itself reaches the manager, so the manager knows them only through this face.

#include <cstdint>
#include <memory>

#include "crt/WinTypes.h"

class ZmPopupMessageParams;

// A toaster's states, which are also the ids of the timers that drive them.
inline constexpr int32_t kToasterClosed = 0;
inline constexpr int32_t kToasterCreated = 10000;
inline constexpr int32_t kToasterSlidingIn = 20000;
inline constexpr int32_t kToasterShown = 30000;
inline constexpr int32_t kToasterSlidingOut = 40000;

class ZmToaster {
 public:
  virtual ~ZmToaster() = default;

  // Makes the window and loads the template; false when the window cannot be made.
  virtual bool CreatePopup(const ZmPopupMessageParams& request, LPCWSTR templateName) = 0;
  // Takes the page over; false when the toaster holds no more pages and the page is dropped.
  virtual bool AddMessagePage(std::unique_ptr<ZmPopupMessageParams> page) = 0;

  virtual int32_t State() const = 0;
  virtual int32_t MessageType() const = 0;
  // The request of the page shown; null before the window is made.
  virtual const ZmPopupMessageParams* Current() const = 0;
  // Null while the toaster has no window.
  virtual HWND Handle() const = 0;
  virtual RECT WindowRect() const = 0;
  // The coordinate along the stacking axis where the slide-in ends.
  virtual LONG GetTargetPosition() const = 0;
  // The toaster's size along the stacking axis.
  virtual LONG StackSize() const = 0;
  // Only a shown toaster moves: `distance` pixels toward the taskbar, kept inside the work area.
  virtual void ShiftBy(LONG distance) = 0;
  // Moves the start of a slide-in `distance` pixels toward the taskbar, so the slide ends in a gap.
  virtual void MoveSlideStartBy(LONG distance) = 0;

  virtual void SetReshown(bool reshown) = 0;
  virtual void OfferBootScanOnClose() = 0;
  virtual void OfferRescueDiscOnClose() = 0;
  // True when a remembered copy of its request must make the same kind of toaster again.
  virtual bool KeepsFactoryWhenShownAgain() const = 0;
  // Destroys the window at once, without any closing step.
  virtual void DestroyToasterWindow() = 0;
};
