#pragma once

// A password entry pair (password and confirmation) with its on/off switch, for the settings password (the group
// "#zemro_password") and the remote-control password. The entries always load empty, so their placeholder says
// whether a password is stored already; a line says when the two entries differ. Storing the password is the
// settings adapters' work.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_Password : public ZmBehav {
 public:
  explicit ZmBehav_Password(ZmAppContext& context);

  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // Never handled, so the switch's own command still goes on.
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  void RefreshPasswordFields(HELEMENT element);

 private:
  bool IsPasswordStored(HELEMENT element);

  ZmAppContext& context_;
};
