#pragma once

// The firewall's command words' host: the context, and the tray window as the owner of their questions.

#include "firewall/FirewallCommands.h"

class CSystemTray;

class AppFirewallCommandHost final : public FirewallCommandHost {
 public:
  AppFirewallCommandHost(ZmAppContext& context, CSystemTray& tray) : context_(context), tray_(tray) {}

  ZmAppContext& Context() override { return context_; }
  // Null while the tray has no window.
  HWND QuestionOwner() const override;

 private:
  ZmAppContext& context_;
  CSystemTray& tray_;
};
