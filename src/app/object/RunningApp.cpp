/*
 * Keeps one process-wide pointer to the application, set and restored by RunningAppRegistration
 * and read through RunningApp.
 */
#include "app/object/RunningApp.h"

#include <atomic>

#include "app/object/Zm5_App.h"

namespace {

// Read by the application's worker threads.
std::atomic<Zm5_App*> g_registered = nullptr;

}  // namespace

Zm5_App* RunningApp() {
  Zm5_App* registered = g_registered.load();
  return registered != nullptr && AfxGetApp() == registered ? registered : nullptr;
}

IZemroCore* RunningEngineCore() {
  ZmAppContext* context = RunningApp();
  return context != nullptr ? context->Core() : nullptr;
}

// The old pointer is kept and put back on destruction, so nested registrations must end in reverse
// order.
RunningAppRegistration::RunningAppRegistration(Zm5_App& application) : previous_(g_registered.exchange(&application)) {}

RunningAppRegistration::~RunningAppRegistration() { g_registered.store(previous_); }
