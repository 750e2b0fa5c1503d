/*
 * Runs mkprefix with --component and reads the outcome back from the settings file of the
 * simulated engine. A valid name must end up stored there, while a malformed one must stop the run
 * with status 2 and leave no value.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunToCompletion.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/StoreFile.h"

namespace {

// The answer mkprefix gives for `name` and, when it made the machine, the component's value in the engine's store.
struct Made {
  int status;
  // Empty when there is no store as well as when the store lacks the name.
  std::optional<std::string> value;
};

Made MadeWithComponent(const machine::TemporaryPrefix& scratch, const std::string& name) {
  const std::filesystem::path made = scratch.Root() / "made";
  // The store of the previous run would otherwise be read as the result of this one.
  std::filesystem::remove_all(made);
  const int status = testsupport::RunToCompletion({ZM_MKPREFIX, made.string(), "--component", name});
  const std::filesystem::path store = made / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/settings.ini";
  if (!std::filesystem::exists(store)) {
    return {status, std::nullopt};
  }
  return {status, suite::settings::StoreFile(store).Get("enginesim/Components", name)};
}

TEST(MkprefixComponent, ANamedComponentIsInstalledAndANameThatIsNoWordIsRefused) {
  machine::TemporaryPrefix scratch;
  const Made installed = MadeWithComponent(scratch, "zis_cmp_swhealth");
  EXPECT_EQ(installed.status, 0);
  EXPECT_EQ(installed.value, "0");
  // A line break or a bracket has a meaning of its own in an ini file: "a\nb=1" would add a second
  // entry, b.
  for (const std::string name : {"", "zis cmp", "a\nb=1", "x]"}) {
    const Made refused = MadeWithComponent(scratch, name);
    EXPECT_EQ(refused.status, 2) << name;
    EXPECT_FALSE(refused.value.has_value()) << name;
  }
}

}  // namespace
