/*
 * Keeps one process-wide module handle for resource lookups, with the application's own instance
 * as the fallback while none is set.
 */
#include "mfc/AfxResources.h"

#include <atomic>

#include "mfc/CWinApp.h"
#include "modules/Modules.h"

namespace {

std::atomic<HINSTANCE> g_resources{nullptr};

}  // namespace

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE resources = g_resources.load();
  return resources != nullptr ? resources : AfxGetInstanceHandle();
}

// Null brings back the application's instance.
void AfxSetResourceHandle(HINSTANCE resources) { g_resources.store(resources); }

HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type) {
  HINSTANCE resources = AfxGetResourceHandle();
  if (FindResourceW(resources, name, type) != nullptr) {
    return resources;
  }
  // Not searched here, so the caller's own lookup can still fail.
  return AfxGetInstanceHandle();
}
