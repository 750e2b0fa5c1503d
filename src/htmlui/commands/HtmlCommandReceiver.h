#pragma once

// A global behaviour that takes commands aimed at it by name ("behavior:<name>:...").

class ZmHtm_Command;

namespace htmlui {

class HtmlCommandReceiver {
 public:
  virtual ~HtmlCommandReceiver() = default;
  // True when the behaviour handled the command.
  virtual bool OnHtmCommand(ZmHtm_Command& command) = 0;
};

}  // namespace htmlui
