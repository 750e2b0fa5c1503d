/*
 * Lets tests decide what the simulated machine answers and read back which calls it received. The
 * setters write into the one UtilMachine of the process under its mutex; those that take an
 * address go through SetForAddress, which turns the text into the key the look-ups use. Signatures
 * are the exception: they go to the list in the machine prefix. ResetUtil brings both back to the
 * starting state.
 */
#include "suite/util/UtilControl.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "SignedFiles.h"
#include "UtilMachine.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"

namespace suite::util {

namespace {

// Keeps `value` under the address's key of `table`; an address that does not parse changes nothing.
template <typename Value>
void SetForAddress(std::map<std::string, Value> UtilMachine::*table, const std::u16string& address, Value value) {
  // The address is parsed before the lock is taken, and the key is made from its bytes, so
  // different spellings of one address reach the same entry. A second value for that address
  // replaces the first.
  const std::optional<ip::addr> parsed = ParseAddress(address);
  if (!parsed) {
    return;
  }
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  (machine.*table)[AddressKey(*parsed)] = std::move(value);
}

}  // namespace

void SetErrorString(DWORD code, const std::u16string& text) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.errorStrings[code] = text;
}

void SetGuest(bool guest) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.guest = guest;
}

void SetFullscreenAppRunning(bool running) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.fullscreenApp = running;
}

// The slots are fixed: 0 for Windows, 1 for Mac, 2 for Android. The status is kept beside the
// counts and becomes the scan's result.
void SetLanDevices(DWORD windows, DWORD mac, DWORD android, DWORD status) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.lanDevices[0] = windows;
  machine.lanDevices[1] = mac;
  machine.lanDevices[2] = android;
  machine.lanScanStatus = status;
}

void SetAdmin(bool admin) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.admin = admin;
}

// The content is signed, not the path: a copy of the file elsewhere counts as signed too, and
// changing the file loses the signature. False means the file could not be read or the list could
// not be written. The mutex is not needed, since UtilMachine is not touched.
bool SignFile(const std::u16string& windowsPath, const std::u16string& signer, const std::u16string& description) {
  const std::optional<std::string> digest = FileSha256(windowsPath);
  if (!digest) {
    return false;
  }
  return AddSignedContent(*digest, SignatureInfo{signer, description});
}

void SetLanguagePath(const std::u16string& folder) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.languagePath = folder;
}

void SetHostName(const std::u16string& address, const std::u16string& hostName) {
  SetForAddress(&UtilMachine::hostNames, address, hostName);
}

void SetSite(const std::u16string& address, const SiteAnswer& site) {
  SetForAddress(&UtilMachine::sites, address, site);
}

// Failures have a table of their own, so setting one leaves a site set for the same address in
// place.
void SetGeoIpFailure(const std::u16string& address, DWORD code) {
  SetForAddress(&UtilMachine::geoIpFailures, address, code);
}

void SetPingTime(const std::u16string& address, uint32_t milliseconds) {
  SetForAddress(&UtilMachine::pingTimes, address, milliseconds);
}

// SetForAddress takes its value by copy, so the caller's hops may change or go away afterwards.
void SetTraceroute(const std::u16string& address, const std::vector<TracerouteHop>& hops) {
  SetForAddress(&UtilMachine::traceroutes, address, hops);
}

void SetTracerouteFailure(const std::u16string& address, DWORD code) {
  SetForAddress(&UtilMachine::tracerouteFailures, address, code);
}

// Lower-casing the key makes "UPX" and "upx" one packer; whoever looks a name up has to fold it
// the same way.
void SetPackerBit(const std::u16string& packer, uint64_t bit) {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.packerBits[crt::AsciiToLower(packer)] = bit;
}

// The copy is made while the lock is held, so the caller can go through it while other threads
// record more calls.
std::vector<std::string> RecordedUtilCalls() {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  return machine.calls;
}

// Each field of UtilMachine has to be put back here; one added there but not here would carry its
// value from one test into the next. The network answers in the prefix are not touched.
void ResetUtil() {
  UtilMachine& machine = UtilMachine::Instance();
  std::lock_guard lock(machine.mutex);
  machine.errorStrings.clear();
  machine.guest = false;
  machine.admin = false;
  machine.fullscreenApp = false;
  std::fill(std::begin(machine.lanDevices), std::end(machine.lanDevices), DWORD{0});
  machine.lanScanStatus = ERROR_SUCCESS;
  machine.languagePath.clear();
  machine.hostNames.clear();
  machine.packerBits.clear();
  machine.sites.clear();
  machine.geoIpFailures.clear();
  machine.pingTimes.clear();
  machine.traceroutes.clear();
  machine.tracerouteFailures.clear();
  machine.calls.clear();
  // This deletes the list of whichever prefix is current at the time of the call, so a test must
  // have its own prefix in place before it resets.
  ForgetSignedContents();
}

}  // namespace suite::util
