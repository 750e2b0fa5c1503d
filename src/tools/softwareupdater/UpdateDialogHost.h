#pragma once

// What the software updater's dialog asks of the application, and of the page behaviour it finds by name.

#include <string>

#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"
#include "engine/rpc/IEngineClient.h"
#include "htmlui/ProgramIcons.h"

class ZmAppContext;
class ZmAppServices;

// The page behaviour's side: its product client.
class ProductClientSource {
 public:
  // Empty while the page is not connected to the software-health service; from any thread.
  virtual boost::shared_ptr<zsp::rpc::IEngineClient> GetRpuClient() const = 0;

 protected:
  ~ProductClientSource() = default;
};

class UpdateDialogTexts {
 public:
  virtual ~UpdateDialogTexts() = default;
  // The language module's string; empty when it has none.
  virtual std::u16string LoadText(UINT id) = 0;
};

// The application's own objects as they are: its context (the broadcast to every HTML window and the tray
// window), its services (its behaviours by name) and its icons; and the language module's texts.
struct UpdateDialogHost {
  ZmAppContext& context;
  ZmAppServices& services;
  const ProgramIcons& icons;
  UpdateDialogTexts& texts;
};
