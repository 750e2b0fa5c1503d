/*
 * Bridges the engine's loader callback to a ResLoader that lives for one call.
 */
#include "htmlui/resources/EngineDataLoader.h"

#include "htmlui/resources/ResLoader.h"

namespace htmlui {

BOOL LoadEngineData(LPCWSTR url, UINT kind, HTMLAYOUT_DATA_WRITER* writer) {
  ResLoader loader(url, kind, nullptr);
  if (!loader.HasContent() || writer == nullptr) {
    return FALSE;
  }
  // The content is handed over before the local loader is destroyed on return.
  writer(url, kind, loader.Content(), loader.ContentSize());
  return TRUE;
}

static_assert(std::is_same_v<decltype(&LoadEngineData), HTMLAYOUT_DATA_LOADER*>);

}  // namespace htmlui
