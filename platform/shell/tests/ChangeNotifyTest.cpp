/*
 * Checks that SHChangeNotify records its arguments unchanged, item pointers included, and in call
 * order.
 */
#include "shell/ChangeNotify.h"

#include <gtest/gtest.h>

namespace {

TEST(ChangeNotifyTest, EachCallIsRecordedInOrderUntilCleared) {
  // The record is shared by the process, so leftovers from earlier calls are dropped first.
  shell::ClearRecordedChangeNotifies();
  int item = 0;
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  SHChangeNotify(0x2, 0x5, &item, nullptr);
  EXPECT_EQ(shell::RecordedChangeNotifies(),
            (std::vector<shell::ChangeNotifyCall>{{SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr},
                                                  {0x2, 0x5, &item, nullptr}}));
  shell::ClearRecordedChangeNotifies();
  EXPECT_TRUE(shell::RecordedChangeNotifies().empty());
}

}  // namespace
