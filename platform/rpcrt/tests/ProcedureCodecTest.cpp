/*
 * Encodes parameter values to bytes and decodes them again, with no connection involved. One
 * sample procedure, mixing inputs, outputs and a context that goes both ways, serves the request
 * and reply tests. Malformed requests are made by damaging a well-formed body in one place, so
 * each case has a single reason to be refused. Replies and faults are also decoded from bytes
 * written out by hand, which fixes the layout independently of the encoder.
 */
#include "rpcrt/ProcedureCodec.h"

#include <gtest/gtest.h>

namespace rpcrt {
namespace {

const ProcedureFormat kProcedure{
    "Sample", false, {Param::InString, Param::InLong, Param::InOutContext, Param::OutBytes, Param::OutLong}};

// The marks sit inside the context and on its last byte, so a copy that stops early or shifts
// would not compare equal.
ContextWire SomeContext() {
  ContextWire context{};
  context[4] = 0xAB;
  context[19] = 0xCD;
  return context;
}

TEST(ProcedureCodecTest, RequestCarriesInputsInOrder) {
  // Values are matched to parameters by position, so the two outputs need empty placeholders even
  // though they add nothing to a request.
  const ParamValues inputs{std::string("id"), LONG{-2}, SomeContext(), std::monostate{}, std::monostate{}};
  const auto body = EncodeRequest(kProcedure, inputs);
  // A four-byte count, the two letters of "id", a four-byte LONG and a twenty-byte context: 30
  // bytes.
  EXPECT_EQ(body.size(), 4u + 2 + 4 + 20);
  const auto decoded = DecodeRequest(kProcedure, body);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(std::get<std::string>((*decoded)[0]), "id");
  EXPECT_EQ(std::get<LONG>((*decoded)[1]), -2);
  EXPECT_EQ(std::get<ContextWire>((*decoded)[2]), SomeContext());
}

TEST(ProcedureCodecTest, ReplyKeepsBytesWholeAndTellsNullFromEmpty) {
  // Null, empty, and three bytes with a zero in the middle. The length of 3 is given explicitly,
  // as the literal would otherwise end at the zero.
  for (const std::optional<std::string>& bytes :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>({"a\0b", 3})}) {
    const ParamValues outputs{std::monostate{}, std::monostate{}, ContextWire{}, bytes, LONG{4}};
    const auto decoded = DecodeReply(kProcedure, EncodeReply(kProcedure, outputs, 1725));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::get<std::optional<std::string>>(decoded->outputs[3]), bytes);
    EXPECT_EQ(std::get<LONG>(decoded->outputs[4]), 4);
    EXPECT_EQ(decoded->result, 1725);
  }
}

struct BodyCase {
  const char* name;
  std::vector<uint8_t> body;
};

class MalformedRequestTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(MalformedRequestTest, IsRefused) { EXPECT_FALSE(DecodeRequest(kProcedure, GetParam().body)); }

std::vector<uint8_t> WellFormed() {
  return EncodeRequest(kProcedure, {std::string("id"), LONG{1}, ContextWire{}, std::monostate{}, std::monostate{}});
}

// Overwrites bytes in place and never lengthens the body, so offset plus patch must fit within its
// 30 bytes. Offset 0 is the string's count and offset 4 its first letter.
std::vector<uint8_t> Patched(size_t offset, std::vector<uint8_t> patch) {
  auto body = WellFormed();
  std::copy(patch.begin(), patch.end(), body.begin() + static_cast<long>(offset));
  return body;
}

std::vector<uint8_t> Resized(long delta) {
  auto body = WellFormed();
  body.resize(static_cast<size_t>(static_cast<long>(body.size()) + delta));
  return body;
}

// The patched count reads as 0x7FFFFFFF, low byte first, far more than the body holds. The patched
// string keeps its count of 2 but has a zero as its second byte. A single extra byte is refused
// too, so a body must be used up exactly.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedRequestTest,
                         ::testing::Values(BodyCase{"empty", {}}, BodyCase{"truncated", Resized(-1)},
                                           BodyCase{"trailing_byte", Resized(1)},
                                           BodyCase{"count_beyond_body", Patched(0, {0xFF, 0xFF, 0xFF, 0x7F})},
                                           BodyCase{"zero_inside_string", Patched(4, {'i', 0})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProcedureCodecTest, BufferPresenceWordMustBeZeroOrOneAndAbsentMeansEmpty) {
  const ProcedureFormat procedure{"Buffer", false, {Param::OutBytes}};
  using Bytes = std::vector<uint8_t>;
  // The bytes are a presence word, a length word, the data and a four-byte result. Here presence
  // is 2; the next line says absent yet carries one byte; the last is the valid form of the same
  // reply.
  EXPECT_FALSE(DecodeReply(procedure, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(DecodeReply(procedure, Bytes{0, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 0, 0, 0}));
  EXPECT_TRUE(DecodeReply(procedure, Bytes{1, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 0, 0, 0}));
}

TEST(ProcedureCodecTest, FaultIsOneStatus) {
  EXPECT_EQ(DecodeFault(EncodeFault(1745)), 1745);
  // A fault body is exactly four bytes, so three and five are both refused.
  EXPECT_FALSE(DecodeFault(std::vector<uint8_t>{1, 0, 0}));
  EXPECT_FALSE(DecodeFault(std::vector<uint8_t>{1, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace rpcrt
