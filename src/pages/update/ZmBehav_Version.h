#pragma once

// Small version and update facts in the elements that name one in "version_type": versions, dates, detections,
// restart hints, the latest update attempt, the edition, streaming updates and the account's e-mail. Written
// when the element attaches, on the broadcast of installed components (AppEvent::kStatusChanged) and on kRefreshEvent.
// Stateless: one instance serves every element.

#include <string>

#include "behaviors/ZmBehav.h"

class IZemroCore;
class ZmAppContext;

class ZmBehav_Version : public ZmBehav {
 public:
  // The behaviour event that asks an element to show its fact anew.

  explicit ZmBehav_Version(ZmAppContext& context);

  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  virtual int Refresh(HELEMENT element);

 private:
  ZmAppContext& context_;
};

// The text of one "version_type" (empty for an unknown one); the engine's core may be null.
std::u16string VersionFactText(std::u16string_view type, IZemroCore* core);
