/*
 * Takes the costly request values under a once flag and hands out a reference to the kept copy,
 * which needs no lock because nothing writes it afterwards.
 */
#include "remotecontent/requests/IpmFirstRequestValues.h"

#include "crt/ErrorCodes.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "suite/base/Base.h"
#include "suite/common/DepOs.h"

namespace remotecontent {

namespace {

int32_t InstalledIeVersion() {
  DWORD major = 0;
  DWORD minor = 0;
  return basGetIeVersion(&major, &minor, dep_osIsWin64()) == ERROR_SUCCESS ? static_cast<int32_t>(major) : 0;
}

}  // namespace

const IpmFirstValues& IpmFirstRequestValues::Get(const IpmRequestSource& source) {
  // The first caller's source supplies the values; later sources are ignored. If taking them
  // throws, the flag stays unset and the next call tries again.
  std::call_once(taken_, [&] {
    values_.machineId = source.GetMachineIdText();
    values_.chromeOffer = source.ShouldShowChromeOffer();
    values_.ieVersion = InstalledIeVersion();
  });
  return values_;
}

IpmFirstRequestValues& ProcessIpmFirstRequestValues() {
  static IpmFirstRequestValues values;
  return values;
}

}  // namespace remotecontent
