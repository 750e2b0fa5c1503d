#pragma once

// Inside remote content: the element "response" lists in its "update" attribute, separated by ";", the
// settings the content stamps with the current time (seconds since 1970) once it is shown. Only settings of the
// product's own store with plain section and key names may be stamped, so downloaded content cannot overwrite
// the engine's, a provider's or a task's settings; other property addresses are ignored and logged.

#include <string_view>

#include "behaviors/ZmBehav.h"

class ZmAppContext;

class ZmBehav_RCResponse : public ZmBehav {
 public:
  explicit ZmBehav_RCResponse(ZmAppContext& context);

  void attached(HELEMENT element) override;

  // "zemrocfg://zemro5/<section>/<key>" with names of letters, digits, "_", "." and "-".
  static bool IsStampableProperty(std::u16string_view url);

 private:
  ZmAppContext& context_;
};
