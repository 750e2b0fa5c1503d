#pragma once

// What the software updater's dialog asks of the application, and of the page behaviour it finds by name.

#include <string>

#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"
#include "engine/rpc/IEngineClient.h"
#include "notify/core/AppEvent.h"

namespace htmlui {
class GlobalBehavior;
}

// The page behaviour's side: its product client.
class ProductClientSource {
 public:
  // Empty while the page is not connected to the software-health service; from any thread.
  virtual boost::shared_ptr<zsp::rpc::IEngineClient> GetRpuClient() const = 0;

 protected:
  ~ProductClientSource() = default;
};

class UpdateDialogHost {
 public:
  virtual ~UpdateDialogHost() = default;

  // Posts the code to every HTML window and the tray window; from any thread, returns at once.
  virtual void Broadcast(AppEvent event) = 0;
  // The application's behaviour of that name; null when there is none.
  virtual htmlui::GlobalBehavior* FindBehavior(const char* name) = 0;
  // The language module's string; empty when it has none.
  virtual std::u16string LoadText(UINT id) = 0;
  // The application's icon of that size (ICON_SMALL or ICON_BIG).
  virtual HICON ApplicationIcon(WPARAM size) = 0;
};
