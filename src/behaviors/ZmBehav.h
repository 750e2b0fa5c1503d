#pragma once

// The base of every behaviour of the program. A behaviour is found by the name pages give in their
// "behavior" style; one shared instance serves every element that names it, unless a factory makes one
// object per element. The base turns unhandled clicks, menu choices and selection changes into commands
// for the host window, answers the page's "button_press" call and delivers the window's notification
// groups to the elements it subscribed.

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EventHandler.h"
#include "htmlui/commands/HtmlCommandReceiver.h"
#include "htmlui/elements/GlobalBehavior.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "notify/core/AppEvent.h"

class CMessage;
class ZmHtm_Base;
class ZmHtm_Command;

class ZmBehav : public htmlayout::behavior, public htmlui::GlobalBehavior, public htmlui::HtmlCommandReceiver {
 public:
  // `name`: narrow text of static lifetime, the one pages use.
  ZmBehav(const char* name, UINT subscription);

  void detached(HELEMENT element) override;
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& call) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // The handler `attach` gives for the element, as the application's list hands it out.
  htmlui::GlobalBehavior* AttachTo(HELEMENT element) override;

  // A command whose target word is "behavior" and whose second token names this behaviour.
  bool OnHtmCommand(ZmHtm_Command& command) override;
  // A command raised in the behaviour's element; `target` is the element it came from.
  virtual bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target);
  // Sends the command record about `target` to the window that carries it; true when the window took it.
  virtual bool SendCommandToWindow(HELEMENT target, UINT code, DWORD data);
  virtual void OnChannelData(HELEMENT element, const CMessage& message);
  virtual void OnChannelNotify(HELEMENT element, AppEvent event);

  // Puts the element (it needs an "id") into a notification group of its HTML window.
  void SubscribeToNotification(AppEvent event, HELEMENT element);
  static void UnsubscribeFromNotification(HELEMENT element);
  bool IsSubscribed() const { return subscribed_; }

 private:
  BOOL RouteCommandEvent(HELEMENT element, const BEHAVIOR_EVENT_PARAMS& event);
  BOOL PressButton(HELEMENT element, const XCALL_PARAMS& call);

  bool subscribed_ = false;
};

// The HTML window whose window carries the element; null when none.
ZmHtm_Base* GetHtmWindowOfElement(HELEMENT element);

// The handler the newest behaviour of that name (compared byte for byte) gives for the element; null when
// no behaviour has the name.
htmlayout::event_handler* FindBehaviorByName(const char* name, HELEMENT element);
