#pragma once

// The program's resource loader for the embedded browser: the browser's own answers, the language module
// the application keeps, and the request addresses of remote-content elements.

#include <string>

#include "browser/ZmChromeResourceLoader.h"

namespace kdw {

class Zm5_ResourceLoader : public ZmChromeResourceLoader {
 public:
  // The element's request address; false, and the text untouched, when none can be built.
  bool LoadById(UINT number, std::u16string& text) override;
  // Null until the language module is loaded.
  HMODULE GetModule() override;
};

}  // namespace kdw
