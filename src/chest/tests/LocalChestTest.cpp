/*
 * Walks the in-process chest through the client calls: get a handle, open a list, step through it,
 * then close the list before freeing the handle. The entries come from the LocalChest singleton,
 * which the tests fill directly.
 */
#include "chest/LocalChest.h"

#include <gtest/gtest.h>

#include "chest/ChestClient.h"
#include "crt/ErrorCodes.h"

namespace {

class LocalChestTest : public ::testing::Test {
 protected:
  // The singleton outlives a test, so entries left in it would show up in the next one.
  void TearDown() override { LocalChest::Instance().Clear(); }
};

TEST_F(LocalChestTest, ListsTheEntriesPresentWhenOpenedThenAnswersNoMoreFiles) {
  LocalChest::Instance().Put(7);
  LocalChest::Instance().Put(9);
  HANDLE handle = nullptr;
  ASSERT_EQ(chestGetHandle(0, &handle), ERROR_SUCCESS);
  HANDLE list = nullptr;
  ASSERT_EQ(chestOpenList(handle, &list), ERROR_SUCCESS);
  // Put after the list was opened, so it must not appear: the list is fixed at opening.
  LocalChest::Instance().Put(11);

  DWORD id = 0;
  ASSERT_EQ(chestNextFile(list, &id), ERROR_SUCCESS);
  EXPECT_EQ(id, 7u);
  ASSERT_EQ(chestNextFile(list, &id), ERROR_SUCCESS);
  EXPECT_EQ(id, 9u);
  EXPECT_EQ(chestNextFile(list, &id), ERROR_NO_MORE_FILES);
  // Asking again past the end gives the same answer, so a caller may repeat the call.
  EXPECT_EQ(chestNextFile(list, &id), ERROR_NO_MORE_FILES);
  chestCloseList(list);
  chestFreeHandle(handle);
}

TEST_F(LocalChestTest, AnEmptyChestEndsAtOnceAndBadArgumentsAreRefused) {
  HANDLE handle = nullptr;
  EXPECT_EQ(chestGetHandle(0, nullptr), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(chestGetHandle(0, &handle), ERROR_SUCCESS);
  HANDLE list = nullptr;
  EXPECT_EQ(chestOpenList(nullptr, &list), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(chestOpenList(handle, &list), ERROR_SUCCESS);
  DWORD id = 0;
  EXPECT_EQ(chestNextFile(list, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(chestNextFile(list, &id), ERROR_NO_MORE_FILES);
  chestCloseList(list);
  chestFreeHandle(handle);
}

}  // namespace
