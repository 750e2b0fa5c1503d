#pragma once

// The program's resource loader for the embedded browser: the browser's own answers, and the language
// module the application keeps.

#include "browser/ZmChromeResourceLoader.h"

namespace kdw {

class Zm5_ResourceLoader : public ZmChromeResourceLoader {
 public:
  // Null until the language module is loaded.
  HMODULE GetModule() override;
};

}  // namespace kdw
