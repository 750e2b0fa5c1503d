/*
 * Pins the byte layout of the 44-byte messages sent over the secure desktop pipe. Messages are
 * encoded, compared word by word at fixed offsets, checked for zeros in the bytes their code does
 * not use, and decoded back to an equal message. The remaining tests cover the limits: an event
 * name that is too long, a read of the wrong size and a code outside the six.
 */
#include "sandbox/securedesktop/tray/SecureDesktopPipeMessage.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using notify::PipeMessage;

// Reads four bytes as little-endian. The top byte is widened to unsigned first, since shifting a
// promoted int by 24 could run into the sign bit.
uint32_t Word(const notify::PipeMessageBytes& bytes, size_t offset) {
  return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

PipeMessage Open(std::u16string name) {
  PipeMessage message;
  message.code = notify::kPipeOpenDesktop;
  message.eventName = std::move(name);
  return message;
}

// Each code's fields at their offsets, every other byte zero, and the same message read back.
TEST(SecureDesktopPipeMessageTest, TheSixCodesAtTheirOffsets) {
  struct Case {
    PipeMessage message;
    std::vector<std::pair<size_t, uint32_t>> words;
    // Offsets the code may fill, besides the four code bytes that the loop adds for each case. For
    // an open request the set stays empty here, because its extent depends on the name's length.
    std::set<size_t> used;
  };
  PipeMessage switchTo;
  switchTo.code = notify::kPipeSwitchToDesktop;
  switchTo.switchValue = 0x11223344;
  PipeMessage back;
  back.code = notify::kPipeSwitchBack;
  PipeMessage hook;
  hook.code = notify::kPipeShellHook;
  hook.hookMessage = 0xC028;
  hook.shellCode = 0x8004;
  hook.window = 0x00ABCDEF;
  PipeMessage icon;
  icon.code = notify::kPipeNotifyIcon;
  icon.iconAction = 2;
  icon.iconData.fill(0x5A);
  PipeMessage browser;
  browser.code = notify::kPipeStartBrowser;
  browser.browserFlags = 1;
  browser.language = 1033;
  browser.startTextToken = 0x01020304;
  std::set<size_t> iconBytes;
  for (size_t offset = 0; offset < 44; ++offset) {
    iconBytes.insert(offset);
  }
  // Fields are packed by their own size. The browser's language takes bytes 8 and 9 and its token
  // bytes 10 to 13, so the word at 8 holds 1033 below the token's low half, 0x0304. The name's
  // first two UTF-16 units share the word at 4 in the same way.
  const Case cases[] = {
      {Open(u"snx-ev-12"), {{0, 0xA7AA0001}, {4, 's' | ('n' << 16)}}, {}},
      {switchTo, {{0, 0xA7AA0002}, {12, 0x11223344}}, {12, 13, 14, 15}},
      {back, {{0, 0xA7AA0003}}, {}},
      {hook, {{0, 0xA7AA0004}, {4, 0xC028}, {8, 0x8004}, {12, 0x00ABCDEF}}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {icon, {{0, 0xA7AA0005}, {4, 2}, {8, 0x5A5A5A5A}, {40, 0x5A5A5A5A}}, iconBytes},
      {browser, {{0, 0xA7AA0006}, {4, 1}, {8, 1033 | (0x0304 << 16)}}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.code);
    const notify::PipeMessageBytes bytes = notify::EncodePipeMessage(c.message);
    for (const auto& [offset, value] : c.words) {
      EXPECT_EQ(Word(bytes, offset), value) << "offset " << offset;
    }
    std::set<size_t> used = c.used;
    used.insert({0, 1, 2, 3});
    if (c.message.code == notify::kPipeOpenDesktop) {
      // Two bytes per UTF-16 unit: the nine units of "snx-ev-12" take offsets 4 to 21, and from 22
      // on the bytes must be zero.
      for (size_t offset = 4; offset < 4 + 2 * c.message.eventName.size(); ++offset) {
        used.insert(offset);
      }
    }
    for (size_t offset = 0; offset < bytes.size(); ++offset) {
      if (!used.contains(offset)) {
        EXPECT_EQ(bytes[offset], 0) << "unused byte " << offset;
      }
    }
    EXPECT_EQ(notify::DecodePipeMessage(bytes.data(), bytes.size()), c.message);
  }
}

TEST(SecureDesktopPipeMessageTest, AnEventNameKeepsItsTerminatorWithinTheMessage) {
  const notify::PipeMessageBytes bytes = notify::EncodePipeMessage(Open(u"an-event-name-that-is-too-long"));
  // The name has bytes 4 to 43, room for 20 units. Nineteen characters end at byte 41, which
  // leaves 42 and 43 for the terminator.
  EXPECT_EQ(bytes[42], 0);
  EXPECT_EQ(bytes[43], 0);
  EXPECT_EQ(notify::DecodePipeMessage(bytes.data(), bytes.size())->eventName, u"an-event-name-that-");
}

TEST(SecureDesktopPipeMessageTest, AShortOrLongReadIsNoMessage) {
  const notify::PipeMessageBytes bytes = notify::EncodePipeMessage(Open(u"e"));
  EXPECT_EQ(notify::DecodePipeMessage(bytes.data(), 43), std::nullopt);
  EXPECT_EQ(notify::DecodePipeMessage(bytes.data(), 0), std::nullopt);
  EXPECT_EQ(notify::DecodePipeMessage(nullptr, 44), std::nullopt);
  std::vector<BYTE> longer(bytes.begin(), bytes.end());
  // Even one extra byte makes the read invalid; the size has to be exactly 44.
  longer.push_back(0);
  EXPECT_EQ(notify::DecodePipeMessage(longer.data(), longer.size()), std::nullopt);
}

TEST(SecureDesktopPipeMessageTest, AnUnknownCodeCarriesNoArguments) {
  notify::PipeMessageBytes bytes{};
  // Filling the rest with 0x77 would expose an argument that was decoded anyway. The message is
  // still returned, with its code and every other field at its default.
  bytes.fill(0x77);
  bytes[0] = 0x07;
  bytes[1] = 0x00;
  bytes[2] = 0xAA;
  bytes[3] = 0xA7;
  const auto message = notify::DecodePipeMessage(bytes.data(), bytes.size());
  ASSERT_TRUE(message);
  EXPECT_EQ(message->code, 0xA7AA0007u);
  PipeMessage expected;
  expected.code = 0xA7AA0007;
  EXPECT_EQ(*message, expected);
}

}  // namespace
