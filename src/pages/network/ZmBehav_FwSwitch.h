#pragma once

// The firewall's two-position switch between the public and the private mode. Any command sent to it passes the
// guest limitation and the firewall's password first; the switch then shows the new mode at once and asks the
// application to set it, without waiting for the outcome.

#include <optional>
#include <string_view>

#include "behaviors/ZmBehav.h"
#include "hlengine/DomElement.h"

class ZmAppContext;

class ZmBehav_FwSwitch : public ZmBehav {
 public:
  enum class Mode { Public, Private };

  explicit ZmBehav_FwSwitch(ZmAppContext& context);

  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  // The mode a command word asks for, given the switch's "mode_nest" as it shows now; nothing for a word the
  // switch does not know or a toggle while the nest shows neither mode.
  static std::optional<Mode> RequestedMode(std::u16string_view word, const htmlayout::dom::element& nest);

 private:
  bool MayChangeMode();
  static void ShowAndSetMode(HELEMENT element, Mode mode);

  ZmAppContext& context_;
};
