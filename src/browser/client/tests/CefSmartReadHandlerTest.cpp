/*
 * Checks the in-memory stream over a 20-byte block whose bytes equal their own index, so a value
 * that was read shows the offset it came from. The seek table uses a fresh handler for each row,
 * while the read test keeps one handler whose position moves from step to step. The ownership test
 * goes through the library's stream reader, and the last test covers the headers of the redirect
 * answer.
 */
#include "browser/client/CefSmartReadHandler.h"

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "browser/client/ZmRedirectHandler.h"

namespace {

constexpr int64_t kSize = 20;

std::vector<BYTE> Block() {
  std::vector<BYTE> block(kSize);
  std::iota(block.begin(), block.end(), BYTE{0});
  return block;
}

TEST(CefSmartReadHandlerTest, SeeksFromTheStartTheCurrentPlaceAndTheEndWithinTheBlock) {
  // Origins 0, 1 and 2 are the start, the current place and the end. From the end the distance
  // counts back whatever its sign: 10 and -10 both reach 20 - 10 = 10. From the current place 5 +
  // 3 = 8 is taken, while 5 + 16 = 21 lies past the end. The end itself, 20, is a valid place.
  const struct {
    int64_t start;
    int64_t offset;
    int origin;
    int answer;
    int64_t position;
  } rows[] = {
      {0, 10, 2, 0, 10}, {0, -10, 2, 0, 10}, {0, 20, 2, 0, 0},  {0, 21, 2, -1, 0},        {0, -21, 2, -1, 0},
      {0, 21, 0, -1, 0}, {0, 20, 0, 0, 20},  {0, -1, 1, -1, 0}, {5, 3, 1, 0, 8},          {5, -5, 1, 0, 0},
      {5, 16, 1, -1, 5}, {5, 1, 3, -1, 5},   {5, 1, -1, -1, 5}, {5, INT64_MIN, 2, -1, 5}, {5, INT64_MAX, 1, -1, 5},
  };
  // A refused seek must leave the position where it was. INT64_MIN has no positive counterpart and
  // 5 + INT64_MAX overflows, so the last two rows need a range check that does not itself
  // overflow.
  for (const auto& row : rows) {
    CefRefPtr<CefSmartReadHandler> handler(new CefSmartReadHandler(Block()));
    ASSERT_EQ(handler->Seek(row.start, 0), 0);
    EXPECT_EQ(handler->Seek(row.offset, row.origin), row.answer) << row.offset << " from " << row.origin;
    EXPECT_EQ(handler->Tell(), row.position) << row.offset << " from " << row.origin;
  }
}

TEST(CefSmartReadHandlerTest, ReadsWholeItemsOnlyUpToTheEnd) {
  CefRefPtr<CefSmartReadHandler> handler(new CefSmartReadHandler(Block()));
  ASSERT_EQ(handler->Seek(10, 0), 0);
  std::array<BYTE, 12> items{};
  // Ten bytes remain from position 10, enough for two whole items of 4, so the position ends at 10
  // + 8 = 18.
  EXPECT_EQ(handler->Read(items.data(), 4, 3), 2u);
  EXPECT_EQ(items[0], 10);
  EXPECT_EQ(items[7], 17);
  EXPECT_EQ(items[8], 0) << "the third item is not copied";
  EXPECT_EQ(handler->Tell(), 18);
  EXPECT_FALSE(handler->Eof());
  // With 2 bytes left an item of 4 does not fit, and nothing is consumed; the later read of single
  // bytes still finds both.
  EXPECT_EQ(handler->Read(items.data(), 4, 1), 0u);
  EXPECT_EQ(handler->Read(items.data(), 0, 5), 0u);
  EXPECT_EQ(handler->Read(items.data(), 1, 5), 2u);
  EXPECT_TRUE(handler->Eof());
  EXPECT_EQ(handler->Read(items.data(), 1, 5), 0u);
  EXPECT_TRUE(handler->MayBlock());
}

TEST(CefSmartReadHandlerTest, AnOwnedBlockOutlivesItsSourceAndABorrowedOneStaysTheOwners) {
  // The inner block ends the test's own hold on the handler, so the reader alone keeps it and its
  // bytes alive.
  CefRefPtr<CefStreamReader> owned;
  { owned = CefStreamReader::CreateForHandler(new CefSmartReadHandler(Block())); }
  std::array<BYTE, kSize> bytes{};
  EXPECT_EQ(owned->Read(bytes.data(), 1, bytes.size()), static_cast<size_t>(kSize));
  EXPECT_EQ(bytes[19], 19);
  owned = nullptr;

  const std::vector<BYTE> module = Block();
  {
    // The handler is told of 4 bytes, so a read of 20 stops there although the vector holds more.
    CefRefPtr<CefStreamReader> borrowed = CefStreamReader::CreateForHandler(new CefSmartReadHandler(module.data(), 4));
    EXPECT_EQ(borrowed->Read(bytes.data(), 1, bytes.size()), 4u);
  }
  EXPECT_EQ(module[3], 3) << "the module's bytes stay where they are";
}

TEST(ZmRedirectHandlerTest, AnswersOkWithTheMimeTypeAnUnknownLengthAndTheTarget) {
  CefRefPtr<ZmRedirectHandler> handler(
      new ZmRedirectHandler(CefString("text/html"), CefString("https://ipm.zemro.com/?data=x")));
  CefRefPtr<CefResponse> response = CefResponse::Create();
  // Starts at 0, so the -1 seen below must have come from the handler.
  int64_t length = 0;
  CefString redirect;
  handler->GetResponseHeaders(response, length, redirect);
  EXPECT_EQ(response->GetStatus(), 200);
  EXPECT_EQ(response->GetStatusText().ToString(), "OK");
  EXPECT_EQ(response->GetMimeType().ToString(), "text/html");
  EXPECT_EQ(length, -1);
  EXPECT_EQ(redirect.ToString(), "https://ipm.zemro.com/?data=x");
}

}  // namespace
