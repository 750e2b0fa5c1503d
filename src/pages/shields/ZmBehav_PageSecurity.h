#pragma once

// The security page: every shield a box (".shield_box") with its state word and activity numbers, a detail
// popup on hover after a short delay, and whether the cloud connection stands and streaming updates and the
// reputation services are on, each of the last two with its button. Boxes and activity memory belong to each
// page element.

#include <map>
#include <string>
#include <vector>

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"

class ZmAppContext;

class ZmBehav_PageSecurity : public ZmBehav {
 public:
  explicit ZmBehav_PageSecurity(ZmAppContext& context);

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_mouse(HELEMENT element, MOUSE_PARAMS& params) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 private:
  struct PageState {
    std::vector<htmlayout::dom::element> boxes;
    std::map<std::u16string, int32_t> activity;
  };

  void Refresh(HELEMENT page);
  void SampleActivity(HELEMENT page, bool baseline);
  void ShowServices(htmlayout::dom::element target);
  BOOL Hover(HELEMENT page, MOUSE_PARAMS& params);
  static void LeaveBox(const htmlayout::dom::element& page);
  static void OpenPopup(HELEMENT page);
  BOOL FillPopup(HELEMENT page);
  void ToggleSetting(HELEMENT element, const char16_t* url);

  ZmAppContext& context_;
  std::map<HELEMENT, PageState> pages_;
};
