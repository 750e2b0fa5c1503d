/*
 * Makes one prefix without options and one with --vpn and compares what the settings say about the
 * VPN in each. The settings are read inside this process, so the prefix root is switched to the
 * made prefix for the reads and back again before the folder goes away.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunToCompletion.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/Settings.h"

namespace {

struct VpnSettings {
  DWORD component;
  // Starts at -1, so the expected 1 can only come from the store.
  int32_t showIcon = -1;
  DWORD showIconStatus;
};

// The VPN's component and icon setting of a prefix made with the arguments given after its folder.
VpnSettings MadeWith(const std::vector<std::string>& options) {
  machine::TemporaryPrefix scratch;
  const std::string made = (scratch.Root() / "made").string();
  std::vector<std::string> command{ZM_MKPREFIX, made};
  command.insert(command.end(), options.begin(), options.end());
  EXPECT_EQ(testsupport::RunToCompletion(command), 0);
  machine::SetPrefixRoot(made);
  VpnSettings settings;
  int32_t installed = -1;
  // Only the status matters here: 0 means that the component has an entry, anything else that it
  // has none.
  settings.component = kdw::settings::GetProperty(u"zemrocfg://enginesim/Components/zis_cmp_tunnelix", &installed);
  settings.showIconStatus = kdw::settings::GetProperty(u"zemrocfg://zemro5/Tunnelix/ShowIcon", &settings.showIcon);
  machine::SetPrefixRoot(scratch.Root());
  return settings;
}

TEST(MkprefixVpn, TheVpnIsInstalledWithItsIconOnlyWhenAsked) {
  const VpnSettings plain = MadeWith({});
  EXPECT_NE(plain.component, 0u) << "a fresh installation has no VPN";
  const VpnSettings vpn = MadeWith({"--vpn"});
  EXPECT_EQ(vpn.component, 0u);
  EXPECT_EQ(vpn.showIconStatus, 0u);
  EXPECT_EQ(vpn.showIcon, 1);
}

}  // namespace
