#pragma once

// The embedded browser's resource loader of the program: the default loader's "res:", "file:" and "elem:"
// answers, with "file:" pages, style sheets and images read from the resource pack "resources.pak" in the
// resource folder first. The program's own loader extends it.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "htmlui/resources/ResFileInterface.h"
#include "htmlui/resources/ResourceLoader.h"

namespace kdw {

class ZmChromeResourceLoader : public common_ui::ResourceLoader {
 public:
  // Throws std::runtime_error "Failed to load resourceLib module" when the pack cannot be opened.
  ZmChromeResourceLoader();
  ~ZmChromeResourceLoader() override;

  // The pack's entry of that name when it has bytes, else the file below the resource folder. A failed read
  // of the entry still answers true, without bytes. Paths that leave the resource folder get nothing.
  bool LoadFile(const std::u16string& relativePath, common_ui::ResourceData& result) override;

 private:
  DWORD OpenResourcePak();

  std::unique_ptr<ResFileInterface> resourcePak_;
};

}  // namespace kdw
