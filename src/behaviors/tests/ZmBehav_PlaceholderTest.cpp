/*
 * Checks behaviours that carry just a name and an event subscription, both given as template
 * arguments, and that note each attachment with the recorder in force. A recorder collects from
 * its construction to its destruction; one created inside another's lifetime takes over until it
 * goes.
 */
#include "behaviors/ZmBehav_Placeholder.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "behaviors/PlaceholderAttachmentRecorder.h"

namespace {

using behaviors::PlaceholderAttachment;
using behaviors::PlaceholderAttachmentRecorder;
using KeyboardProbe = ZmBehav_Placeholder<"placeholder_keyboard_probe", HANDLE_KEY | HANDLE_BEHAVIOR_EVENT>;
using PlainProbe = ZmBehav_Placeholder<"placeholder_plain_probe">;

// Stand-ins for elements: a placeholder only notes the handle it is given.
class ZmBehav_PlaceholderTest : public testing::Test {
 protected:
  // The address of an array slot serves as the handle, which gives each index a distinct value to
  // compare.
  HELEMENT Element(size_t index) { return reinterpret_cast<HELEMENT>(&elements_[index]); }

  KeyboardProbe keyboard_;
  PlainProbe plain_;

 private:
  std::array<int, 3> elements_{};
};

TEST_F(ZmBehav_PlaceholderTest, TheAliasGivesTheNameAndTheSubscription) {
  EXPECT_EQ(FindBehaviorByName("placeholder_keyboard_probe", nullptr), &keyboard_);
  EXPECT_EQ(keyboard_.subscribed_to, static_cast<UINT>(HANDLE_KEY | HANDLE_BEHAVIOR_EVENT));
  EXPECT_EQ(FindBehaviorByName("placeholder_plain_probe", nullptr), &plain_);
  // PlainProbe leaves out the second template argument, and the default subscription is to no
  // events.
  EXPECT_EQ(plain_.subscribed_to, 0u);
}

TEST_F(ZmBehav_PlaceholderTest, AttachmentsAreNotedInOrderWhileARecorderIsInstalled) {
  const PlaceholderAttachmentRecorder recorder;
  keyboard_.attached(Element(0));
  plain_.attached(Element(1));
  const std::vector<PlaceholderAttachment> attachments = recorder.Attachments();
  ASSERT_EQ(attachments.size(), 2u);
  EXPECT_EQ(attachments[0].name, "placeholder_keyboard_probe");
  EXPECT_EQ(attachments[0].element, Element(0));
  EXPECT_EQ(attachments[1].name, "placeholder_plain_probe");
  EXPECT_EQ(attachments[1].element, Element(1));
}

TEST_F(ZmBehav_PlaceholderTest, AttachmentsWithoutARecorderLeaveNoTrace) {
  keyboard_.attached(Element(0));
  {
    // This recorder sees the second attachment and takes it along when the block ends; the one
    // created later must start empty rather than inherit it.
    const PlaceholderAttachmentRecorder earlier;
    keyboard_.attached(Element(1));
  }
  plain_.attached(Element(2));
  const PlaceholderAttachmentRecorder recorder;
  EXPECT_TRUE(recorder.Attachments().empty());
}

TEST_F(ZmBehav_PlaceholderTest, ANestedRecorderHandsBackToTheOneItReplaced) {
  const PlaceholderAttachmentRecorder outer;
  keyboard_.attached(Element(0));
  {
    const PlaceholderAttachmentRecorder inner;
    plain_.attached(Element(1));
    ASSERT_EQ(inner.Attachments().size(), 1u);
    EXPECT_EQ(inner.Attachments()[0].element, Element(1));
  }
  // The inner recorder is gone, so this goes to outer again. outer ends with elements 0 and 2, and
  // the attachment made in between is not added to it afterwards.
  keyboard_.attached(Element(2));
  const std::vector<PlaceholderAttachment> attachments = outer.Attachments();
  ASSERT_EQ(attachments.size(), 2u);
  EXPECT_EQ(attachments[0].element, Element(0));
  EXPECT_EQ(attachments[1].element, Element(2));
}

}  // namespace
