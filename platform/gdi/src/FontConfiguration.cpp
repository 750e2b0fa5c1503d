#include "gdi/FontConfiguration.h"

#include <future>
#include <mutex>

#include <fontconfig/fontconfig.h>

namespace gdi {
namespace {

std::once_flag g_started;
// Set once, under g_started, and only waited on afterwards.
std::shared_future<void> g_reading;

}  // namespace

void StartReadingFontConfiguration() {
  std::call_once(g_started, [] { g_reading = std::async(std::launch::async, [] { FcInit(); }).share(); });
}

void AwaitFontConfiguration() {
  // A use of fonts before any start settles that no read will be started behind its back.
  std::call_once(g_started, [] {});
  if (g_reading.valid()) {
    g_reading.wait();
  }
}

}  // namespace gdi
