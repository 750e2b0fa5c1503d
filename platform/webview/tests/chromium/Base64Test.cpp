/*
 * Checks that base64 text is padded for a last group of one, two or three bytes, and that
 * malformed text decodes to no value.
 */
#include "chromium/Base64.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace webview::chromium {
namespace {

TEST(Base64Test, EncodesAndDecodesEveryLengthOfLastGroup) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(EncodeBase64(bytes), text);
    EXPECT_EQ(DecodeBase64(text), bytes);
  }
  // The length is given because the first byte is NUL, which would end a C string.
  const std::string binary("\x00\xFF\x10<>?", 6);
  EXPECT_EQ(DecodeBase64(EncodeBase64(binary)), binary);
  for (const char* broken : {"Zg=", "Z===", "Zg=a", "Z!==", "=Zg="}) {
    EXPECT_FALSE(DecodeBase64(broken).has_value()) << broken;
  }
}

}  // namespace
}  // namespace webview::chromium
