/*
 * Builds and queries the same kind of page on four threads at once, then compares their match
 * counts on the main thread after all have been joined.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestPage.h"

namespace hlengine {
namespace {

// Documents are used by one thread at a time, but names, compiled selectors and ids are shared by all.
TEST(ThreadingTest, DocumentsOnSeveralThreadsShareNamesAndSelectors) {
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([t, &results] {
      std::string markup = "<table>";
      for (int row = 0; row < 200; ++row) {
        // Markup spells the name "Attr" and the query "attr", so a match needs names that compare
        // without regard to case.
        markup += "<tr Attr" + std::to_string(row % 17) + "=\"v\"><td>" + std::to_string(row) + "</td></tr>";
      }
      markup += "</table>";
      auto page = testing::LoadPage(markup);
      size_t found = 0;
      for (int query = 0; query < 50; ++query) {
        ForEachMatch(*page->Root(), *SelectorList::Compile(u"tr[attr" + std::u16string(1, u'0' + query % 10) + u"]"),
                     [&](Element& row) {
                       found += row.Uid() != 0;
                       return false;
                     });
      }
      // Each thread writes its own slot and the vector is never resized, so no lock is needed.
      results[t] = std::to_string(found);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const std::string& result : results) {
    EXPECT_EQ(result, results[0]);
  }
  // 200 rows over 17 names give names 0 to 12 twelve rows each; 50 queries, for names 0 to 9, find
  // 50 * 12 = 600.
  EXPECT_EQ(results[0], "600");
}

}  // namespace
}  // namespace hlengine
