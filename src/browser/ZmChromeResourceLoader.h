#pragma once

// The embedded browser's resource loader of the program: the default loader's "res:", "file:" and "elem:"
// answers, which the program's own loader extends.

#include "htmlui/resources/ResourceLoader.h"

namespace kdw {

class ZmChromeResourceLoader : public common_ui::ResourceLoader {};

}  // namespace kdw
