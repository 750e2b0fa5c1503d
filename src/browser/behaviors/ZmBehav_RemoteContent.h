#pragma once

// A place-holder element of remote content. Its "ipm_url" names a remote-content element number; the behaviour
// loads that element's request address into the element's embedded-browser widget or HTML frame, sizes the
// element to the content once it is there and keeps "online_state" ("downloading", "online", "offline") for the
// page's style. Loading starts on a notification of the element's groups or on the "refresh" command; a content
// time-out, each element's own timer, marks an element offline whose content did not come. Everything lives in
// the element's attributes, so one object serves every element.

#include <cstdint>
#include <string>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

class ZmAppContext;
struct CefWindowParams;

class ZmBehav_RemoteContent : public ZmBehav {
 public:
  static constexpr UINT_PTR kContentTimer = 10027;
  static constexpr UINT kContentTimeoutMilliseconds = 10000;
  // The element that is loaded once and then kept.
  static constexpr int32_t kLoadedOnceElement = 155;

  explicit ZmBehav_RemoteContent(ZmAppContext& context);

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // "refresh" reloads; no command counts as handled.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

  // The embedded-browser widget that shows the element `ipmUrl` in the element whose engine id is `uid`.
  static std::string WidgetMarkup(std::u16string_view ipmUrl, UINT uid);

 protected:
  ZmBehav_RemoteContent(ZmAppContext& context, const char* name, UINT subscription);

 private:
  bool ShouldShowRemoteContent(HELEMENT element) const;
  int32_t ReadSetting(const char16_t* url, int32_t fallback) const;
  static void LoadRemoteContent(HELEMENT element);
  static std::u16string GetContentUrl(HELEMENT element);
  static void SetContentUrl(HELEMENT element, const std::u16string& url);
  static void SizeFromWidget(HELEMENT element, const CefWindowParams* params);
  static void SizeFromBody(HELEMENT element);
  static void UpdateOnlineState(HELEMENT element);
  static void ArmTimeout(HELEMENT element);

  ZmAppContext& context_;
};
