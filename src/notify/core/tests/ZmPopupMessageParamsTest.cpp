/*
 * Checks the message request record: its defaults, its value constructor, what a copy or clone
 * carries over, and how it holds its toaster factory. One filled record serves the constructor and
 * copy tests, and it includes an answer so that the copy test can see the answer left behind.
 */
#include "notify/core/ZmPopupMessageParams.h"

#include <gtest/gtest.h>

#include "FakeToaster.h"
#include "notify/core/ZmAnyToasterFactory.h"

namespace {

// The constructor has no arguments for the last four fields, so they are set afterwards.
ZmPopupMessageParams AnsweredPopup() {
  ZmPopupMessageParams popup(u"<p>found</p>", u"second", 3, 0x11, CString(u"remote"), 12,
                             u"IDR_HTM_TASKBAR_POPUP_REMOTE", u"86", 42, nullptr,
                             std::make_shared<ZmAnyToasterFactory<FakeToaster>>());
  popup.deferrable = 1;
  popup.showInSilentMode = 1;
  popup.namedTexts = {{u"a", u"1"}, {u"b", u"2"}};
  popup.resultText = u"submit";
  return popup;
}

TEST(ZmPopupMessageParamsTest, ANewMessageRequestHasNoTypeNoTextsAndNoFactory) {
  const ZmPopupMessageParams popup;
  EXPECT_EQ(popup.kind, kPopupKindMessage);
  EXPECT_EQ(popup.deferrable, 0);
  EXPECT_EQ(popup.eventHandler, nullptr);
  EXPECT_EQ(popup.messageType, -1);
  EXPECT_EQ(popup.flags, 0);
  EXPECT_TRUE(popup.text.IsEmpty());
  EXPECT_TRUE(popup.namedTexts.empty());
  EXPECT_EQ(popup.lifeTimeSeconds, 0);
  EXPECT_EQ(popup.factory, nullptr);
}

TEST(ZmPopupMessageParamsTest, TheValueConstructorTakesEveryArgumentAndANullSecondTextAsEmpty) {
  const ZmPopupMessageParams popup = AnsweredPopup();
  EXPECT_EQ(popup.kind, kPopupKindMessage);
  EXPECT_EQ(popup.text, u"<p>found</p>");
  EXPECT_EQ(popup.secondText, u"second");
  EXPECT_EQ(popup.messageType, 3);
  EXPECT_EQ(popup.flags, 0x11);
  EXPECT_EQ(popup.initParam, u"remote");
  EXPECT_EQ(popup.lifeTimeSeconds, 12);
  EXPECT_EQ(popup.templateId, u"IDR_HTM_TASKBAR_POPUP_REMOTE");
  EXPECT_EQ(popup.contentRef, u"86");
  EXPECT_EQ(popup.ownerId, 42);

  // The null stands for a missing second text and must become an empty string.
  const ZmPopupMessageParams withoutSecond(u"t", nullptr, 0, 0, CString(), 0, u"IDR_HTM_TASKBAR_POPUP", u"", 0, nullptr,
                                           nullptr);
  EXPECT_TRUE(withoutSecond.secondText.IsEmpty());
}

// A copy is a request still to be answered, so resultText starts empty although the source holds
// one. The factory is shared by pointer and not duplicated.
TEST(ZmPopupMessageParamsTest, CopiesAndClonesStartWithoutTheResultAndShareTheFactory) {
  const ZmPopupMessageParams popup = AnsweredPopup();
  const ZmPopupMessageParams copy(popup);
  const std::unique_ptr<ZmPopupParams> clone = popup.Clone();
  // Clone returns the base type, so the cast proves that the message fields were not sliced off.
  const auto* cloned = dynamic_cast<const ZmPopupMessageParams*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  for (const ZmPopupMessageParams* each : {&copy, cloned}) {
    EXPECT_TRUE(each->resultText.IsEmpty());
    EXPECT_EQ(each->factory.get(), popup.factory.get());
    EXPECT_EQ(each->namedTexts, popup.namedTexts);
    EXPECT_EQ(each->deferrable, 1);
    EXPECT_EQ(each->showInSilentMode, 1);
    EXPECT_EQ(each->text, popup.text);
    EXPECT_EQ(each->contentRef, popup.contentRef);
    EXPECT_EQ(each->ownerId, 42);
  }
}

TEST(ZmPopupMessageParamsTest, SetFactoryLetsThePreviousOneGo) {
  auto first = std::make_shared<ZmAnyToasterFactory<FakeToaster>>();
  ZmPopupMessageParams popup;
  popup.SetFactory(first);
  // One reference is the local variable and one is the request's. Replacing the factory must drop
  // the second and leave 1.
  EXPECT_EQ(first.use_count(), 2);
  popup.SetFactory(std::make_shared<ZmAnyToasterFactory<FakeToaster>>());
  EXPECT_EQ(first.use_count(), 1);
}

}  // namespace
