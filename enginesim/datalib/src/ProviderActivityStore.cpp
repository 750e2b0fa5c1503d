/*
 * Collects one provider's two texts and two counters from the store and hands them to
 * WriteProviderActivity, which puts them into the record. A failed read looks the same as an empty
 * entry, so the caller gets no error.
 */
#include "ProviderActivityStore.h"

#include "EngineStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/ProviderActivity.h"

namespace enginesim {
namespace {

constexpr const char* kProviderActivitySection = "enginesim/ProviderActivity";

// Provider "WebShield" and key "LastScanned" read the entry "WebShield.LastScanned".
std::string Entry(SimulatedEngine& engine, const std::string& provider, const char* key) {
  std::string value;
  return ReadEntry(engine, kProviderActivitySection, provider + "." + key, value) == ERROR_SUCCESS ? value
                                                                                                   : std::string();
}

DWORD Counter(SimulatedEngine& engine, const std::string& provider, const char* key) {
  // Missing or unreadable text fails to parse and so becomes 0.
  return static_cast<DWORD>(ParseDecimal(Entry(engine, provider, key)).value_or(0));
}

}  // namespace

void FillProviderActivity(SimulatedEngine& engine, const std::string& provider, ProviderStateRecord& record) {
  WriteProviderActivity(
      record, {crt::Utf8ToUtf16(Entry(engine, provider, "LastScanned")),
               crt::Utf8ToUtf16(Entry(engine, provider, "LastInfected")), Counter(engine, provider, "FirstCounter"),
               Counter(engine, provider, "SecondCounter")});
}

}  // namespace enginesim
