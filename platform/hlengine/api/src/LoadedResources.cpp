/*
 * Finds the arrived images for a document through its window's host; null without a window,
 * without a host, or when that host holds another document.
 */
#include "hlengine/LoadedResources.h"

#include "EngineHost.h"
#include "hlengine/Document.h"

namespace hlengine {

ResourceLoader* ArrivedImagesOf(const Document& document) {
  EngineHost* host = document.Window() ? EngineHost::FindForWindow(document.Window()) : nullptr;
  return host && &host->Doc() == &document ? &host->Fetcher().ArrivedImages() : nullptr;
}

}  // namespace hlengine
