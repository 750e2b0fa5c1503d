#pragma once

// A toaster without a window: a rectangle that moves as the manager asks, a state the test sets, and a record
// of the pages and offers it was given. It stands where the manager's window toasters stand, so the stacking
// rules are seen without any window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "notify/core/ToasterGeometry.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmToaster.h"

class FakeToaster : public ZmToaster {
 public:
  bool CreatePopup(const ZmPopupMessageParams& request, LPCWSTR templateName) override {
    if (failCreate) {
      return false;
    }
    templateUsed = templateName != nullptr ? templateName : u"";
    messageType = request.messageType;
    return AddMessagePage(std::make_unique<ZmPopupMessageParams>(request));
  }
  bool AddMessagePage(std::unique_ptr<ZmPopupMessageParams> page) override {
    if (pages.size() >= pageLimit) {
      return false;
    }
    pages.push_back(std::move(page));
    return true;
  }
  int32_t State() const override { return state; }
  int32_t MessageType() const override { return messageType; }
  const ZmPopupMessageParams* Current() const override { return pages.empty() ? nullptr : pages.back().get(); }
  HWND Handle() const override {
    return windowAlive ? reinterpret_cast<HWND>(const_cast<FakeToaster*>(this)) : nullptr;
  }
  RECT WindowRect() const override { return rect; }
  LONG GetTargetPosition() const override {
    return TargetPosition(GetTaskbarEdge(), start.x, start.y, rect.right - rect.left, rect.bottom - rect.top);
  }
  LONG StackSize() const override {
    return StackAxisSize(GetTaskbarEdge(), rect.right - rect.left, rect.bottom - rect.top);
  }
  void ShiftBy(LONG distance) override {
    if (state != kToasterShown) {
      return;
    }
    const int32_t edge = GetTaskbarEdge();
    start = MovedTowardTaskbar(edge, start, distance);
    const POINT moved = MovedTowardTaskbar(edge, {rect.left, rect.top}, distance);
    rect = ClampToWorkArea({moved.x, moved.y, moved.x + rect.right - rect.left, moved.y + rect.bottom - rect.top},
                           CurrentWorkArea());
  }
  void MoveSlideStartBy(LONG distance) override { start = MovedTowardTaskbar(GetTaskbarEdge(), start, distance); }
  void SetReshown(bool value) override { reshown = value; }
  void OfferBootScanOnClose() override { offersBootScan = true; }
  void OfferRescueDiscOnClose() override { offersRescueDisc = true; }
  bool KeepsFactoryWhenShownAgain() const override { return keepsFactory; }
  void DestroyToasterWindow() override {
    windowAlive = false;
    ++destroyed;
    if (onDestroyed) {
      onDestroyed(destroyed);
    }
  }

  int32_t state = kToasterShown;
  int32_t messageType = 0;
  RECT rect{};
  POINT start{};
  std::vector<std::unique_ptr<ZmPopupMessageParams>> pages;
  size_t pageLimit = 51;
  std::u16string templateUsed;
  bool failCreate = false;
  bool windowAlive = true;
  bool reshown = false;
  bool offersBootScan = false;
  bool offersRescueDisc = false;
  bool keepsFactory = false;
  int destroyed = 0;
  // Runs as the window is destroyed, with the number of destructions so far.
  std::function<void(int)> onDestroyed;
};
