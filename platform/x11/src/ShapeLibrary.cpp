#include "ShapeLibrary.h"

#include <utility>

#include "crt/LibraryEntries.h"

namespace x11 {
namespace {

constexpr const char* kShapeSoname = "libxcb-shape.so.0";

// It stays loaded for the rest of the process, as the windows it shapes do.
const ShapeLibrary* Load() {
  void* library = dlopen(kShapeSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static ShapeLibrary shape{};
  if (!crt::ResolveEach(library, std::pair("xcb_shape_id", &shape.id),
                        std::pair("xcb_shape_rectangles", &shape.rectangles),
                        std::pair("xcb_shape_mask", &shape.mask))) {
    dlclose(library);
    return nullptr;
  }
  return &shape;
}

}  // namespace

const ShapeLibrary* LoadedShape() {
  static const ShapeLibrary* const loaded = Load();
  return loaded;
}

}  // namespace x11
