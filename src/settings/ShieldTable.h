#pragma once

// The engine's shields in their fixed order: the installer component that brings each, its provider name and
// its numeric code, which also names the shield's restart timer on the tray window. The Exchange and
// SharePoint shields have no code (0).

#include <array>
#include <string>
#include <string_view>

struct ShieldRow {
  std::u16string_view component;
  std::u16string_view name;
  unsigned code;
};

inline constexpr std::array<ShieldRow, 8> kShieldTable{{
    {u"zis_cmp_fw", u"Firewall", 10016},
    {u"zis_shl_fil", u"FileSystemShield", 10012},
    {u"zis_shl_mai", u"EmailShield", 10011},
    {u"zis_shl_spm", u"AntiSpamShield", 10014},
    {u"zis_shl_web", u"WebShield", 10013},
    {u"zis_shl_exch", u"ExchangeShield", 0},
    {u"zis_shl_shp", u"SharepointShield", 0},
    {u"zis_cmp_secdns", u"ZuzuvuRudOzavuv", 10015},
}};

// The shield without a provider object: its state goes through the firewall interface.
inline constexpr std::u16string_view kFirewallShield = u"Firewall";

// The code of the first row with that name (exact comparison); 0 for none.
unsigned GetShieldInstallCode(std::u16string_view name);
// The name of the first row with that code; empty for 0 or an unknown code.
std::u16string GetShieldByInstallCode(unsigned code);
