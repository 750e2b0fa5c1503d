/*
 * Checks that FailWith stores an error code for the calling thread alone and hands back the
 * failure value it was given.
 */
#include "crt/LastError.h"

#include <thread>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"

namespace {

TEST(FailWith, SetsTheErrorAndAnswersTheFailureValue) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(crt::FailWith(ERROR_INVALID_PARAMETER, FALSE), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  const void* const handle = crt::FailWith<const void*>(ERROR_FILE_NOT_FOUND, nullptr);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FailWith, LeavesOtherThreadsErrorsAlone) {
  SetLastError(ERROR_ACCESS_DENIED);
  // The join ends the other thread before this thread's error is read again.
  std::thread([] { EXPECT_EQ(crt::FailWith(ERROR_INSUFFICIENT_BUFFER, 0), 0); }).join();
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
