/*
 * Pins the exact text of the RPC exceptions and the behaviour of the stream filter that indents
 * it. Details are streamed into an exception that already holds its heading, and the filter puts
 * two spaces before each line. The parameterised cases read the finished message from a thrown
 * copy; the single tests cover copying, catching by base and the filter on its own.
 */
#include "engine/rpc/Exception.h"

#include <functional>
#include <memory>

#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <gtest/gtest.h>

#include "engine/rpc/AddSpacesAfterLF.h"
#include "engine/rpc/RpcCallFailed.h"
#include "engine/rpc/RpcClientBindingFailed.h"

namespace zsp {
namespace {

// The name becomes part of the generated test's name, so it must be unique and made of letters,
// digits and underscores. The text is built when the test runs, not when the cases are registered.
struct MessageCase {
  const char* name;
  std::function<std::string()> build;
  std::string expected;
};

// Throws a copy and reads it through std::exception, so the streamed text has to survive the copy
// constructor and what() has to work through the base.
template <class E>
std::string MessageOf(const std::function<void(std::ostream&)>& write) {
  E exception;
  write(exception.stream());
  try {
    throw E(exception);
  } catch (const std::exception& thrown) {
    return thrown.what();
  }
}

class ExceptionMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ExceptionMessageTest, ReadsByteForByte) { EXPECT_EQ(GetParam().build(), GetParam().expected); }

// Two rules show in the last cases. An empty line within the detail does get its two spaces, as in
// "\nx\n", while a final line feed is followed by none.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExceptionMessageTest,
    ::testing::Values(MessageCase{"binding_compose",
                                  [] {
                                    return MessageOf<rpc::RpcClientBindingFailed>([](std::ostream& s) {
                                      // The space that opens the literal adds to the two of the
                                      // indentation, hence three spaces in the expected line.
                                      s << " RpcStringBindingCompose failed (" << 1722L << ")\n";
                                    });
                                  },
                                  "  Failed to create RPC client binding\n   RpcStringBindingCompose failed (1722)\n"},
                      MessageCase{"call_state",
                                  [] {
                                    return MessageOf<rpc::RpcCallFailed>(
                                        [](std::ostream& s) { s << " SoftHealth_State failed (" << 1722L << ")\n"; });
                                  },
                                  "  Rpc call failed\n   SoftHealth_State failed (1722)\n"},
                      MessageCase{"call_start_two_space_literal_negative_status",
                                  [] {
                                    return MessageOf<rpc::RpcCallFailed>([](std::ostream& s) {
                                      // Two spaces in the literal plus two of indentation make
                                      // four. The status is printed as a signed decimal.
                                      s << "  SoftHealth_Start failed (" << -1073741819L << ")\n";
                                    });
                                  },
                                  "  Rpc call failed\n    SoftHealth_Start failed (-1073741819)\n"},
                      MessageCase{"truth_values_as_digits",
                                  [] {
                                    return MessageOf<rpc::RpcCallFailed>([](std::ostream& s) {
                                      // The stream is not in boolalpha mode, so the flags read 1
                                      // and 0.
                                      s << " invalid parameter in subscribe ("
                                        << " handler=" << true << " fail_handler=" << false << ")\n";
                                    });
                                  },
                                  "  Rpc call failed\n   invalid parameter in subscribe ( handler=1 fail_handler=0)\n"},
                      MessageCase{
                          "line_feed_inside_detail",
                          [] { return MessageOf<rpc::RpcCallFailed>([](std::ostream& s) { s << "one\ntwo\n"; }); },
                          "  Rpc call failed\n  one\n  two\n"},
                      MessageCase{"text_after_last_line_feed",
                                  [] { return MessageOf<rpc::RpcCallFailed>([](std::ostream& s) { s << "tail"; }); },
                                  "  Rpc call failed\n  tail"},
                      MessageCase{"empty_line_kept",
                                  [] { return MessageOf<rpc::RpcCallFailed>([](std::ostream& s) { s << "\nx\n"; }); },
                                  "  Rpc call failed\n  \n  x\n"},
                      MessageCase{"head_only", [] { return MessageOf<rpc::RpcCallFailed>([](std::ostream&) {}); },
                                  "  Rpc call failed\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Indentation is written when the next character arrives, not when the line feed does. An eager
// filter would leave two spaces at the end here.
TEST(ExceptionTest, MessageNeverEndsInSpaces) {
  rpc::RpcCallFailed failure;
  failure.stream() << "a\n";
  const std::string message = failure.what();
  EXPECT_EQ(message.back(), '\n');
}

TEST(ExceptionTest, CopyGoesOnFromWhereTheOriginalStood) {
  // The two texts leave the filter in different states: after "line\n" the next character needs
  // indenting, after "half" it does not. So the copy must give "  line\n  more\n  end" in the
  // first case and "  halfmore\n  end" in the second, below the heading.
  for (const char* before : {"line\n", "half"}) {
    rpc::RpcCallFailed original;
    original.stream() << before;
    rpc::RpcCallFailed copy(original);
    original.stream() << "more\nend";
    copy.stream() << "more\nend";
    EXPECT_STREQ(copy.what(), original.what()) << before;
  }
}

TEST(ExceptionTest, CopyHasAStreamOfItsOwn) {
  rpc::RpcCallFailed original;
  rpc::RpcCallFailed copy(original);
  // Writing to the copy must not reach the original, so the two may not share a buffer.
  copy.stream() << "only in the copy\n";
  EXPECT_STREQ(original.what(), "  Rpc call failed\n");
  EXPECT_STREQ(copy.what(), "  Rpc call failed\n  only in the copy\n");
}

TEST(ExceptionTest, CaughtAsItsBases) {
  try {
    rpc::RpcClientBindingFailed failure;
    throw rpc::RpcClientBindingFailed(failure);
  } catch (const Exception& caught) {
    EXPECT_STREQ(caught.what(), "  Failed to create RPC client binding\n");
  }
}

template <int Width, bool Drop>
std::string Filtered(bool atLineStart, const std::string& text) {
  std::string out;
  {
    // The stream buffers its output, and its destruction at the end of this block flushes the rest
    // into the string. Reading the string inside the block could miss the tail.
    boost::iostreams::filtering_ostream stream;
    stream.push(AddSpacesAfterLF<Width, Drop>(atLineStart));
    stream.push(boost::iostreams::back_inserter(out));
    stream << text;
  }
  return out;
}

TEST(AddSpacesAfterLFTest, IndentsAfterEachLineFeedAndOptionallyDropsEmptyLines) {
  // The outer parentheses keep the comma of the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((Filtered<2, false>(true, "a\n\nb")), "  a\n  \n  b");
  // With false the text is taken to go on in the middle of a line, so "a" gets no indentation and
  // "b" does.
  EXPECT_EQ((Filtered<2, false>(false, "a\nb\n")), "a\n  b\n");
  // Dropping removes the leading line feed and the two surplus ones between "a" and "b", leaving
  // two lines.
  EXPECT_EQ((Filtered<3, true>(true, "\na\n\n\nb\n")), "   a\n   b\n");
  EXPECT_EQ((Filtered<0, false>(true, "a\nb")), "a\nb");
}

}  // namespace
}  // namespace zsp
