/*
 * Shows the firewall's trusted addresses as ranges and hands the edited text back. Load widens
 * single addresses before it sets the value, while Save passes the value on as it stands, so an
 * address shown as "a-a" is also stored that way.
 */
#include "settings/adapters/ZmCfg_FirewallFriends.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/interfaces/IZemroFirewall.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"

namespace {

// "a" becomes "a-a"; empty pieces go.
std::u16string AsRanges(std::u16string_view text) {
  std::u16string ranges;
  size_t start = 0;
  // The last piece ends at the text's size and sets start one past it, which ends the loop.
  // "a,,b-c" becomes "a-a,b-c".
  while (start <= text.size()) {
    const size_t end = std::min(text.find(u',', start), text.size());
    const std::u16string_view piece = text.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) {
      continue;
    }
    if (!ranges.empty()) {
      ranges += u',';
    }
    ranges += piece;
    if (piece.find(u'-') == std::u16string_view::npos) {
      ranges += u'-';
      ranges += piece;
    }
  }
  return ranges;
}

}  // namespace

std::u16string ZmCfg_FirewallFriends::GetKey() const { return u"RW_FW_FRIENDS"; }

DWORD ZmCfg_FirewallFriends::Save() {
  IZemroFirewall* firewall = Firewall();
  if (firewall == nullptr) {
    return kNoFirewallInterface;
  }
  return firewall->SetFriends(settings::ValueAsText(Value()).c_str());
}

DWORD ZmCfg_FirewallFriends::Load() {
  IZemroFirewall* firewall = Firewall();
  if (firewall == nullptr) {
    return kNoFirewallInterface;
  }
  const auto release = [firewall](LPWSTR text) { firewall->FreeText(text); };
  // The text goes back through FreeText on leaving the method; for a null pointer the deleter is
  // not called.
  const std::unique_ptr<char16_t, decltype(release)> text(firewall->GetFriends(), release);
  if (!text) {
    return 0;
  }
  SetValue(json::value(std::u16string_view(AsRanges(text.get()))));
  return 0;
}

DWORD ZmCfg_FirewallFriends::WriteWidget(HELEMENT element) {
  return Value().is_undefined() ? 0 : ZmCfg_Item::WriteWidget(element);
}
