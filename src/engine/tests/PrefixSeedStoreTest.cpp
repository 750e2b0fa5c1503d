// The seed's settings store is read by every simulated machine:
// - a line the store cannot read is reported at each start and its meaning lost, so the seed holds none;
// - a settings list bound to a property the store lacks is never filled, so it never offers the new row a user types
//   an entry into;
// - a scan task's settings show no date and no time without its schedule, and without its action they show its
//   first step bare, with neither hint nor next step, until the page is shown again.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "suite/settings/StoreFile.h"

namespace {

namespace fs = std::filesystem;

fs::path SeedStore() {
  return fs::path(ZM_PREFIX_SEED) / "drive_c/ProgramData/ZEMRO Software/Zemro/enginesim/settings.ini";
}

// The properties the pages' lists are bound to: a binding whose element holds a row template before the page's next
// binding.
std::vector<std::string> ListProperties(const std::string& page) {
  static const std::regex binding(R"re(RW="property:([^"]+)")re");
  std::vector<std::string> found;
  for (auto match = std::sregex_iterator(page.begin(), page.end(), binding); match != std::sregex_iterator();) {
    const auto next = std::next(match);
    const size_t end = next == std::sregex_iterator() ? page.size() : static_cast<size_t>(next->position());
    const size_t rowTemplate = page.find("<tr template", static_cast<size_t>(match->position()));
    if (rowTemplate < end) {
      found.push_back((*match)[1]);
    }
    match = next;
  }
  return found;
}

TEST(PrefixSeedStoreTest, TheSeededSettingsStoreReadsWithoutASkippedLine) {
  const fs::path store = SeedStore();
  ASSERT_TRUE(fs::exists(store));
  testing::internal::CaptureStderr();
  suite::settings::StoreFile file(store);
  const std::optional<std::string> host = file.Get("zemro5/Common", "GACollectionHost");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(host, "127.0.0.1:9");
}

TEST(PrefixSeedStoreTest, EveryListOfThePagesBoundToAPropertyFindsItInTheStore) {
  suite::settings::StoreFile file(SeedStore());
  size_t lists = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(ZM_PAGES_FOLDER)) {
    if (entry.path().extension() != ".html") {
      continue;
    }
    std::ifstream in(entry.path());
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const std::string& property : ListProperties(page)) {
      // The store's section is the property's first two names, its key the rest.
      const size_t split = property.find('/', property.find('/') + 1);
      ASSERT_NE(split, std::string::npos) << property;
      EXPECT_TRUE(file.Get(property.substr(0, split), property.substr(split + 1)).has_value())
          << property << " in " << entry.path().filename();
      ++lists;
    }
  }
  EXPECT_GE(lists, 6U) << "the pages' lists are found";
}

TEST(PrefixSeedStoreTest, EveryScanTaskButTheSpecialOneHasAScheduleAndAnAction) {
  suite::settings::StoreFile file(SeedStore());
  const std::optional<std::string> tasks = file.Get("enginesim/State", "ScanTasks");
  ASSERT_TRUE(tasks.has_value());
  std::stringstream list(*tasks);
  size_t scheduled = 0;
  for (std::string task; std::getline(list, task, ';');) {
    const std::string section = "zemro5/" + task;
    if (file.Get(section, "SpecialTask") == "1") {
      continue;
    }
    EXPECT_EQ(file.Get(section, "ScheduleType"), "Once") << task;
    EXPECT_TRUE(file.Get(section, "ScheduleTime").has_value()) << task;
    EXPECT_TRUE(file.Get(section, "VirusAction").has_value()) << task;
    ++scheduled;
  }
  EXPECT_GE(scheduled, 6U) << "the seed's scan tasks are found";
}

}  // namespace
