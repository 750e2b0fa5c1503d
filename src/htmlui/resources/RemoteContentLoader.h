#pragma once

// What the remote-content pages would do in script, which the engine does not run: once the page has
// loaded, ask its window for the content's address ("GetUrl") and load that address into the page's frame
// "remote_content". It sits on the page's body and keeps nothing between events, so one object serves
// every page.

#include "crt/WinTypes.h"
#include "hlengine/EventHandler.h"

namespace htmlui {

class RemoteContentLoader : public htmlayout::event_handler {
 public:
  // The name pages give it in their "behavior" style.
  static constexpr const char* kName = "remote_content_loader";

  RemoteContentLoader();

  // The one shared object.
  static RemoteContentLoader& Instance();

  BOOL on_event(HELEMENT element, HELEMENT target, UINT code, UINT_PTR reason) override;
};

}  // namespace htmlui
