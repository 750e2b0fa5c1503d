#include "remotecontent/encoding/ClientParametersFill.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "ipm.pb.h"
#include "remotecontent/encoding/ClientParametersPackaging.h"
#include "remotecontent/encoding/QueryValueConversions.h"
#include "remotecontent/services/SplitString.h"

namespace {

using com::zemro::ipm::ClientParameters;
using google::protobuf::FieldDescriptor;
using google::protobuf::Reflection;
using enum ClientParameterKind;

template <typename Add>
void AddPieces(const std::u16string& value, const char16_t* separators, Add add) {
  for (const std::u16string& piece : SplitString(value, separators, false)) {
    try {
      add(piece.c_str());
    } catch (const std::exception&) {
      // The piece alone is lost.
    }
  }
}

// The same fill done by finding each field by its number through the message's reflection: what the setters
// of the key table must give, byte for byte.
void FillByReflection(ClientParameters& message, const ClientParameterKey& row, const std::u16string& stored) {
  const FieldDescriptor* field = ClientParameters::descriptor()->FindFieldByNumber(row.field);
  const Reflection* reflection = message.GetReflection();
  const std::u16string value(stored.c_str());
  switch (row.kind) {
    case kNumber:
      reflection->SetInt64(&message, field, QueryValueToInt64(value.c_str()));
      break;
    case kText:
      reflection->SetString(&message, field, QueryValueToUtf8({}, value.c_str()));
      break;
    case kTextList:
      AddPieces(value, u";",
                [&](LPCWSTR piece) { reflection->AddString(&message, field, RepeatedElementToUtf8(piece)); });
      break;
    case kNumberList:
      AddPieces(value, u".",
                [&](LPCWSTR piece) { reflection->AddInt32(&message, field, RepeatedElementToInt32(piece)); });
      break;
  }
}

std::u16string ReflectionFill(const IpmQueryMap& parameters) {
  ClientParameters message;
  for (const ClientParameterKey& row : ClientParameterKeys()) {
    if (const auto found = parameters.find(row.key); found != parameters.end()) {
      try {
        FillByReflection(message, row, found->second);
      } catch (const std::exception&) {
        // A value that does not convert is left out.
      }
    }
  }
  std::u16string output;
  PackageClientParameters(message, output);
  return output;
}

std::u16string Fill(const IpmQueryMap& parameters) {
  std::u16string output = u"left over";
  fillClientParameters(output, parameters);
  return output;
}

// Numbers in and beyond both widths, texts, lists with empty and unreadable pieces, a NUL inside a value, a
// lone surrogate.
const std::vector<std::u16string>& Samples() {
  static const std::vector<std::u16string> samples = {
      u"",
      u"0",
      u"7",
      u"-12",
      u"  +42xyz",
      u"abc",
      u"9223372036854775807",
      u"9223372036854775808",
      u"-9223372036854775808",
      u"2147483648",
      u"6.1.7601",
      u"6..x.-1.2147483648.",
      u"a;;b;\u00e9;",
      u";",
      std::u16string(u"12\0.34;x", 8),
      u"\xD800x.5",
      u"https://h/?a=b&c",
  };
  return samples;
}

// Every key of the table, the n-th one with `value(n)`, and two keys the table does not know.
template <typename Value>
IpmQueryMap EveryKey(Value value) {
  IpmQueryMap parameters{{u"P_ELM", u"3"}, {u"p_afr", u"1"}};
  size_t n = 0;
  for (const ClientParameterKey& row : ClientParameterKeys()) {
    parameters[row.key] = value(n++);
  }
  return parameters;
}

TEST(ClientParametersFill, GivesTheBytesOfTheFillByFieldNumber) {
  const std::vector<std::u16string>& samples = Samples();
  std::vector<IpmQueryMap> inputs = {{}, {{u"p_afr", u"1"}}};
  // A number of its own for each key, so that two keys swapping their fields cannot pass.
  inputs.push_back(EveryKey([](size_t n) { return crt::Utf8ToUtf16(std::to_string(100 + n)); }));
  for (size_t shift = 0; shift < samples.size(); ++shift) {
    inputs.push_back(EveryKey([&](size_t) { return samples[shift]; }));
    inputs.push_back(EveryKey([&](size_t n) { return samples[(n + shift) % samples.size()]; }));
  }
  for (const ClientParameterKey& row : ClientParameterKeys()) {
    for (const std::u16string& sample : samples) {
      inputs.push_back({{row.key, sample}});
    }
  }
  for (const IpmQueryMap& input : inputs) {
    const std::u16string expected = ReflectionFill(input);
    ASSERT_EQ(Fill(input), expected) << input.size() << " keys, the first "
                                     << crt::Utf16ToUtf8(
                                            input.empty() ? u"" : input.begin()->first + u"=" + input.begin()->second);
  }
}

// The descriptor pool is built on first use, which costs the start-up's first request dearly; only a process of
// its own shows whether the fill uses it.
TEST(ClientParametersFillDeathTest, FillsWithoutBuildingTheDescriptorPool) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Fill(EveryKey([](size_t n) { return n % 2 == 0 ? std::u16string(u"6.1") : std::u16string(u"a;b"); }));
        const bool built = google::protobuf::DescriptorPool::generated_pool()->InternalIsFileLoaded("ipm.proto");
        std::exit(built ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
