/*
 * Gives tests the simulated firewall and the controls that change its state. The constructor sets
 * up the simulated engine, then loads the data library by its installed path and asks it for the
 * firewall. The library handle is kept, and the change and failure calls look up their export
 * through it each time, passing the step and its description on and, for changes, returning the
 * answer.
 */
#include "ConnectionsEngine.h"

#include <stdexcept>

#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "modules/Modules.h"

namespace firewalltest {
namespace {

using GetFirewallFunction = DWORD (*)(DWORD reserved, IZemroFirewall** firewall);

}  // namespace

ConnectionsEngine::ConnectionsEngine(const std::filesystem::path& programFolder)
    : engine_(ZM_DATA_LIBRARY, programFolder) {
  const std::u16string installed =
      std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;
  control_ = LoadLibraryW(installed.c_str());
  const auto getFirewall = reinterpret_cast<GetFirewallFunction>(GetProcAddress(control_, "kdwGetFirewall"));
  if (getFirewall == nullptr || getFirewall(0, &firewall_) != 0) {
    throw std::runtime_error("the simulated firewall cannot be had");
  }
}

// The body runs before the members are destroyed, so this handle is given back while engine_ still
// exists.
ConnectionsEngine::~ConnectionsEngine() { FreeLibrary(control_); }

uint32_t ConnectionsEngine::Change(const char* step, const std::string& description) const {
  return reinterpret_cast<enginesim::ChangeConnectionsFunction>(
      GetProcAddress(control_, enginesim::kChangeConnectionsExport))(step, description.c_str());
}

uint32_t ConnectionsEngine::ChangeLog(const char* step, const std::string& description) const {
  return reinterpret_cast<enginesim::ChangeFirewallLogFunction>(
      GetProcAddress(control_, enginesim::kChangeFirewallLogExport))(step, description.c_str());
}

uint32_t ConnectionsEngine::ChangeApplicationLists(const char* step, const std::string& description) const {
  return reinterpret_cast<enginesim::ChangeApplicationListsFunction>(
      GetProcAddress(control_, enginesim::kChangeApplicationListsExport))(step, description.c_str());
}

// Unlike the change calls, this one has no answer to return.
void ConnectionsEngine::InjectFailure(const char* operation, uint32_t status) const {
  reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control_, enginesim::kInjectFailureExport))(
      operation, status);
}

}  // namespace firewalltest
