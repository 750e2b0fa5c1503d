/*
 * Makes a prefix with mkprefix, points this process at it and loads the installation state and the
 * product environment from it, as a check that the made prefix has what both loaders need.
 */
#include <gtest/gtest.h>

#include "RunToCompletion.h"
#include "engine/ProductEnvironment.h"
#include "engine/VerediState.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace {

// The prefix the developer tools make for a run of the program holds a complete fresh installation.
TEST(MkprefixInstallation, StateAndProductEnvironmentLoad) {
  machine::TemporaryPrefix scratch;
  const std::string made = (scratch.Root() / "made").string();
  ASSERT_EQ(testsupport::RunToCompletion({ZM_MKPREFIX, made}), 0);
  // Must come before the loads, which find their files and settings through the current prefix
  // root.
  machine::SetPrefixRoot(made);

  kdw::veredi::State state;
  ASSERT_TRUE(state.Load());
  EXPECT_EQ(state.setupFolder, u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup");
  // A GUID without braces has 32 digits and 4 hyphens, 36 characters.
  EXPECT_EQ(state.setup.installationGuid.size(), 36u);
  EXPECT_NE(state.setup.persistentGuid, state.setup.installationGuid);

  ProductEnvironment environment;
  ASSERT_TRUE(environment.Load());
  EXPECT_EQ(environment.dataFolder, u"C:\\ProgramData\\ZEMRO Software\\Zemro");
  EXPECT_EQ(environment.definitionsFolder, u"C:\\Program Files\\ZEMRO Software\\Zemro\\defs\\000000FF");
  EXPECT_EQ(environment.edition, 1);
  machine::SetPrefixRoot(scratch.Root());
}

}  // namespace
