/*
 * Sends property reads and writes to the firewall interface: each call fetches the firewall anew,
 * turns the path into a property URL and passes the firewall's status back.
 */
#include "settings/adapters/ZmCfg_FirewallProperty.h"

#include "engine/interfaces/IZemroFirewall.h"

DWORD ZmCfg_FirewallProperty::Get(const std::u16string& path, LPWSTR buffer, DWORD size) {
  IZemroFirewall* firewall = Firewall();
  return firewall != nullptr ? firewall->GetPropertyString(PropertyUrl(path).c_str(), buffer, size, 0)
                             : kNoFirewallInterface;
}

DWORD ZmCfg_FirewallProperty::Set(const std::u16string& path, LPCWSTR text) {
  IZemroFirewall* firewall = Firewall();
  return firewall != nullptr ? firewall->SetPropertyString(PropertyUrl(path).c_str(), text, 0) : kNoFirewallInterface;
}
