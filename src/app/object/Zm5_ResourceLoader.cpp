/*
 * Turns a resource number into a request address, and hands the browser the language module held
 * by the shared resource modules.
 */
#include "app/object/Zm5_ResourceLoader.h"

#include <utility>

#include "htmlui/resources/UiResourceModules.h"
#include "remotecontent/requests/IpmRequestUrl.h"

namespace kdw {

bool Zm5_ResourceLoader::LoadById(UINT number, std::u16string& text) {
  std::u16string url;
  // The address is built in a local string, so a failed build cannot leave half of one in the
  // caller's text.
  if (BuildIpmRequestUrl(url, static_cast<int32_t>(number)) != 0) {
    return false;
  }
  text = std::move(url);
  return true;
}

HMODULE Zm5_ResourceLoader::GetModule() { return htmlui::ResourceModules().language.Module(); }

}  // namespace kdw
