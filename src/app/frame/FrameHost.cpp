/*
 * Lets code reach the running application's host through one global pointer to the latest
 * registration, which answers only for the application it was made with.
 */
#include "app/frame/FrameHost.h"

#include <atomic>

#include "mfc/CWinApp.h"

namespace {

std::atomic<FrameHostRegistration*> g_registered = nullptr;

}  // namespace

FrameHost* RunningFrameHost() {
  FrameHostRegistration* registered = g_registered.load();
  return registered != nullptr ? registered->HostOf(AfxGetApp()) : nullptr;
}

FrameHostRegistration::FrameHostRegistration(FrameHost& host, const CWinApp& application)
    : host_(host), application_(application), previous_(g_registered.exchange(this)) {}

// Puts back the registration this one displaced, so registrations must end in reverse order.
FrameHostRegistration::~FrameHostRegistration() { g_registered.store(previous_); }

FrameHost* FrameHostRegistration::HostOf(const CWinApp* running) const {
  return running == &application_ ? &host_ : nullptr;
}
