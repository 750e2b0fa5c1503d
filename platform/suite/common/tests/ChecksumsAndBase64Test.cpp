/*
 * Checks CRC-32C, SHA-1, MD5-style digests and Base64 against fixed answers, with bad arguments
 * and short buffers beside them. Both Base64 overloads, one returning a string and one filling a
 * caller's buffer, must agree on the same rows.
 */
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "suite/common/Base64.h"
#include "suite/common/Checksums.h"

namespace {

TEST(ChecksumsTest, KnownAnswers) {
  EXPECT_EQ(crcGenerate32c("123456789", 9), 0xE3069283u);
  EXPECT_EQ(crcGenerate32c("", 0), 0u);
  BYTE digest[20] = {};
  ASSERT_EQ(sha1GenerateHash(reinterpret_cast<const BYTE*>("abc"), 3, digest), ERROR_SUCCESS);
  EXPECT_EQ(digest[0], 0xA9);
  EXPECT_EQ(digest[19], 0x9D);
  // A null input with a non-zero length is refused before anything is read; the length of 1
  // matters, since the empty CRC input above is valid.
  EXPECT_EQ(sha1GenerateHash(nullptr, 1, digest), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(mdaGenerate("abc", 3, digest), ERROR_SUCCESS);
  EXPECT_EQ(digest[0], 0x90);
  EXPECT_EQ(digest[15], 0x72);
  EXPECT_EQ(mdaGenerate(nullptr, 1, digest), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(mdaGenerate("abc", 3, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Base64Test, BothFormsEncodeAndPad) {
  const struct {
    std::string bytes;
    std::string text;
  } rows[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\xFF\xFE\x00\x01", 4), "//4AAQ=="}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto* first = reinterpret_cast<const unsigned char*>(row.bytes.data());
    EXPECT_EQ(base64Encode(first, first + row.bytes.size()), row.text);
    // Starting with 'x' makes the empty row prove that a terminator is written.
    char output[16] = {'x'};
    EXPECT_EQ(base64Encode(first, static_cast<DWORD>(row.bytes.size()), output, sizeof output), ERROR_SUCCESS);
    EXPECT_EQ(std::string(output), row.text);
  }
}

TEST(Base64Test, ACapacityWithoutRoomForTheTerminatorFails) {
  // Three bytes become four characters plus a terminator, so a capacity of 4 fails and 5 is the
  // least that works. The failure also empties the output instead of leaving the old 'x'.
  char output[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(base64Encode(reinterpret_cast<const BYTE*>("foo"), 3, output, 4), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(output[0], '\0');
  char exact[5] = {};
  EXPECT_EQ(base64Encode(reinterpret_cast<const BYTE*>("foo"), 3, exact, 5), ERROR_SUCCESS);
  EXPECT_EQ(std::string(exact), "Zm9v");
}

}  // namespace
