#include "tools/remoteassistance/VncSHtmlSubclasser.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<VncSHtmlSubclasser*> g_instance = nullptr;

}  // namespace

VncSHtmlSubclasser::VncSHtmlSubclasser(Recorder record) : record_(std::move(record)) { g_instance = this; }

VncSHtmlSubclasser::~VncSHtmlSubclasser() {
  VncSHtmlSubclasser* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
}

VncSHtmlSubclasser* VncSHtmlSubclasser::Instance() { return g_instance; }

void VncSHtmlSubclasser::OnViewerCreated(HWND*) { record_("VncSHtmlSubclasser::OnViewerCreated"); }

int32_t VncSHtmlSubclasser::OnViewerNotice(HWND*, int32_t) {
  record_("VncSHtmlSubclasser::OnViewerNotice");
  return 0;
}
