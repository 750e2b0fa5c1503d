#pragma once

// An adapter that reaches the engine through the running application. It asks at each use rather than keeping
// the interfaces, as a page may make it before the engine connects and use it after.

#include "hlengine/EngineTypes.h"
#include "htmlui/ZmAppContext.h"

template <typename Base>
class EngineBoundAdapter : public Base {
 public:
  EngineBoundAdapter(HELEMENT element, ZmAppContext& application) : Base(element), application_(application) {}

 protected:
  ZmAppContext& Application() const { return application_; }
  // Null without the firewall.
  IZemroFirewall* Firewall() const { return application_.Firewall(); }

 private:
  ZmAppContext& application_;
};
