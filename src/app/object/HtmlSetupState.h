#pragma once

// What the application keeps from preparing the HTML engine and the resources: the template pool, the
// engine's version and the values the remote-content requests send.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "htmlui/resources/ZmHtm_File.h"

struct EngineVersion {
  int major = 0;
  int minor = 0;
  int build = 0;
};

struct HtmlSetupState {
  // The outer HTML of the template pool's element of that id; false without a pool or such an element.
  bool Template(LPCWSTR id, std::u16string& html) const {
    return id != nullptr && pool != nullptr && pool->GetTemplate(id, html);
  }
  // The same in UTF-8, the element's outer or inner HTML.
  bool TemplateUtf8(LPCWSTR id, std::string& html, bool outer) const {
    return id != nullptr && pool != nullptr && pool->GetTemplateUtf8(id, html, outer);
  }

  std::unique_ptr<ZmHtm_File> pool;
  EngineVersion engineVersion;
  // Read by the engine's notification threads.
  std::atomic<bool> htmlReady = false;
};
