/*
 * Drives tskChangeExcludedHash against the settings store and reads the property back after the
 * calls. The cases cover a new hash, a repeated one, one that is a prefix of a stored entry, and
 * refused input.
 */
#include "suite/task/ExcludedHashes.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/Settings.h"

namespace {

constexpr char16_t kUrl[] = u"zemrocfg://exclusions/Global/ExcludeHashes";

class ExcludedHashesTest : public ::testing::Test {
 protected:
  // The record is shared by the whole process; calls from an earlier test would break the exact
  // comparison.
  ExcludedHashesTest() { suite::task::ClearRecordedExcludedHashChanges(); }

  static std::u16string Stored() {
    std::u16string text(1024, u'\0');
    if (kdw::settings::GetProperty(kUrl, text.data(), 1024) != ERROR_SUCCESS) {
      return u"<unset>";
    }
    // Going through c_str() ends the string at the first terminator instead of keeping all 1024
    // characters.
    return text.c_str();
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ExcludedHashesTest, EachNewHashIsAddedOnceAndEveryCallIsRecorded) {
  EXPECT_EQ(tskChangeExcludedHash(kUrl, u"AB12", 0, 0), 0u);
  EXPECT_EQ(Stored(), u"AB12");
  EXPECT_EQ(tskChangeExcludedHash(kUrl, u"CD34", 0, 0), 0u);
  // A hash already in the list is a success and is recorded with its own numbers, though the list
  // stays the same.
  EXPECT_EQ(tskChangeExcludedHash(kUrl, u"AB12", 1, 2), 0u);
  EXPECT_EQ(Stored(), u"AB12;CD34");
  EXPECT_EQ(suite::task::RecordedExcludedHashChanges(),
            (std::vector<std::u16string>{std::u16string(kUrl) + u", AB12, 0, 0", std::u16string(kUrl) + u", CD34, 0, 0",
                                         std::u16string(kUrl) + u", AB12, 1, 2"}));
}

TEST_F(ExcludedHashesTest, AHashThatOnlyStartsAStoredOneIsStillAdded) {
  ASSERT_EQ(kdw::settings::SetProperty(kUrl, u"AB123;XY"), 0u);
  EXPECT_EQ(tskChangeExcludedHash(kUrl, u"AB12", 0, 0), 0u);
  EXPECT_EQ(Stored(), u"AB123;XY;AB12");
}

TEST_F(ExcludedHashesTest, AMissingOrEmptyHashOrAMalformedUrlChangesNothing) {
  EXPECT_EQ(tskChangeExcludedHash(kUrl, u"", 0, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(tskChangeExcludedHash(kUrl, nullptr, 0, 0), ERROR_INVALID_PARAMETER);
  // Here the hash is valid, so the error is the one the settings store gives for the url.
  EXPECT_EQ(tskChangeExcludedHash(u"not a url", u"AB12", 0, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Stored(), u"<unset>");
}

}  // namespace
