// The suite's string encoding a password travels in, and the base library's test of the settings password.

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "suite/base/PasswordCheck.h"
#include "suite/base/StringEncoding.h"
#include "suite/settings/Settings.h"
#include "suite/settings/SettingsPassword.h"
#include "suite/settings/StoreFile.h"

namespace {

TEST(StringEncodingTest, EveryUnitSurvivesTheRoundTrip) {
  // The third text has five units, as the emoji is a surrogate pair, and so gives 20 digits; the
  // last is the largest unit, 0xFFFF.
  const std::u16string texts[] = {u"", u"secret", u"\u00e4\u20ac \U0001F600", std::u16string(1, u'\uFFFF')};
  for (const std::u16string& text : texts) {
    std::array<char16_t, 64> encoded{};
    ASSERT_EQ(strEncode(text.c_str(), encoded.data(), 64), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(encoded.data()).size(), text.size() * 4);
    std::array<char16_t, 64> decoded{};
    // A buffer of the encoded length and one more always takes the decoded text.
    ASSERT_EQ(strDecode(encoded.data(), decoded.data(), std::u16string(encoded.data()).size() + 1), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(decoded.data()), text);
  }
  std::array<char16_t, 16> encoded{};
  // Eight digits and the terminator need nine units, so 16 are plenty; the digits of each unit
  // come highest first.
  EXPECT_EQ(strEncode(u"ab", encoded.data(), 16), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(encoded.data()), u"00610062");
}

TEST(StringEncodingTest, BadTextAndSmallBuffersLeaveAnEmptyText) {
  // The first and third rows have lengths that are no multiple of four, and the second has a
  // non-digit. The last two differ only in size: two decoded units need three with the terminator.
  const struct {
    const char16_t* encoded;
    DWORD size;
    DWORD status;
  } rows[] = {{u"006", 8, ERROR_INVALID_DATA},
              {u"00g1", 8, ERROR_INVALID_DATA},
              {u"secret", 8, ERROR_INVALID_DATA},
              {u"00610062", 2, ERROR_INSUFFICIENT_BUFFER},
              {u"00610062", 3, ERROR_SUCCESS}};
  for (const auto& row : rows) {
    // Starting with 'x' proves that the empty text after an error was written by the call.
    std::array<char16_t, 8> decoded{u'x'};
    EXPECT_EQ(strDecode(row.encoded, decoded.data(), row.size), row.status) << std::u16string(row.encoded).size();
    if (row.status != ERROR_SUCCESS) {
      EXPECT_EQ(decoded[0], u'\0');
    }
  }
  std::array<char16_t, 8> encoded{};
  // One unit short: the eight digits would fit, but not their terminator.
  EXPECT_EQ(strEncode(u"ab", encoded.data(), 8), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(strEncode(nullptr, encoded.data(), 8), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(strDecode(nullptr, encoded.data(), 8), ERROR_INVALID_PARAMETER);
}

TEST(PasswordCheckTest, OnlyTheStoredSettingsPasswordPasses) {
  const machine::TemporaryPrefix prefix;
  // Names the same file that basResPwdCheck opens through drive C, so a password set here is the
  // one it compares with.
  suite::settings::StoreFile store(prefix.Root() / "drive_c" / suite::settings::kStoreFileInDrive);
  // With no password stored yet, an empty one does not pass, and the same holds below after an
  // empty password is set.
  EXPECT_FALSE(basResPwdCheck(u""));
  ASSERT_EQ(suite::settings::SetSettingsPassword(store, u"Secret"), ERROR_SUCCESS);
  EXPECT_TRUE(basResPwdCheck(u"Secret"));
  // Differs from the stored password only in the case of its first letter.
  EXPECT_FALSE(basResPwdCheck(u"secret"));
  EXPECT_FALSE(basResPwdCheck(u""));
  EXPECT_FALSE(basResPwdCheck(nullptr));
  ASSERT_EQ(suite::settings::SetSettingsPassword(store, u""), ERROR_SUCCESS);
  EXPECT_FALSE(basResPwdCheck(u""));
}

}  // namespace
