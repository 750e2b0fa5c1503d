/*
 * Checks the frame header's byte layout and which headers the decoder accepts. One test encodes a
 * header, compares its leading bytes and decodes it again; the table-driven test damages or alters
 * one field of a valid header at a time; the last cuts the header short.
 */
#include "rpcrt/WireFormat.h"

#include <vector>

#include <gtest/gtest.h>

namespace rpcrt {
namespace {

TEST(WireFormatTest, HeaderRoundTripsLittleEndian) {
  FrameHeader header;
  header.kind = FrameKind::Response;
  // Four different bytes make the order visible: they must appear as 4, 3, 2, 1.
  header.callId = 0x01020304;
  // The first argument lands in the low 16 bits and the second in the high ones, giving
  // 0x00020001.
  header.interfaceVersion = PackInterfaceVersion(1, 2);
  header.procedure = 7;
  header.bodyLength = 0x10;
  const auto bytes = EncodeFrameHeader(header);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<uint8_t>{'Z', 'R', 'P', 'C', 1, 0, 3, 0, 4, 3, 2, 1}));
  const auto decoded = DecodeFrameHeader(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->kind, FrameKind::Response);
  EXPECT_EQ(decoded->callId, 0x01020304u);
  EXPECT_EQ(decoded->interfaceVersion, 0x00020001u);
  EXPECT_EQ(decoded->procedure, 7u);
  EXPECT_EQ(decoded->bodyLength, 0x10u);
}

// The patch overwrites the encoded bytes from the offset on, and must end within the header.
struct HeaderCase {
  const char* name;
  size_t offset;
  std::vector<uint8_t> patch;
  bool accepted;
};

class HeaderDecodeTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderDecodeTest, AcceptsOnlyOurHeadersWithinTheBound) {
  // This header is valid as it stands, so the verdict depends on the patch alone.
  auto bytes = EncodeFrameHeader({FrameKind::Request, 1, 1, 0, 0});
  std::copy(GetParam().patch.begin(), GetParam().patch.end(), bytes.begin() + static_cast<long>(GetParam().offset));
  EXPECT_EQ(DecodeFrameHeader(bytes).has_value(), GetParam().accepted);
}

// Kinds 1 and 4 pass while 0 and 5 fail. The length bytes are little-endian: {0, 0, 0, 1} is
// 16777216, the largest body allowed, and {1, 0, 0, 1} is one more and refused.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderDecodeTest,
                         ::testing::Values(HeaderCase{"wrong_magic", 0, {'X'}, false},
                                           HeaderCase{"other_version", 4, {2, 0}, false},
                                           HeaderCase{"kind_zero", 6, {0, 0}, false},
                                           HeaderCase{"kind_five", 6, {5, 0}, false},
                                           HeaderCase{"bind", 6, {1, 0}, true}, HeaderCase{"fault", 6, {4, 0}, true},
                                           HeaderCase{"body_at_bound", 20, {0, 0, 0, 1}, true},
                                           HeaderCase{"body_over_bound", 20, {1, 0, 0, 1}, false},
                                           HeaderCase{"body_huge", 20, {0xFF, 0xFF, 0xFF, 0xFF}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tries one byte too few and no bytes at all; both must give an empty result.
TEST(WireFormatTest, ShortHeaderIsRefused) {
  const auto bytes = EncodeFrameHeader({});
  EXPECT_FALSE(DecodeFrameHeader(std::span(bytes).first(kFrameHeaderSize - 1)));
  EXPECT_FALSE(DecodeFrameHeader({}));
}

}  // namespace
}  // namespace rpcrt
