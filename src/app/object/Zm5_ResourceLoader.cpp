#include "app/object/Zm5_ResourceLoader.h"

#include "htmlui/resources/UiResourceModules.h"

namespace kdw {

HMODULE Zm5_ResourceLoader::GetModule() { return htmlui::ResourceModules().language.Module(); }

}  // namespace kdw
