/*
 * Checks the remote content request record: its defaults, which fields survive copying and
 * cloning, and what DestroyTexts clears. A filled record is copied, the copy is cloned, and both
 * go through the same comparison, so a field lost at either step shows up.
 */
#include "notify/core/ZmRemoteContentDialogParams.h"

#include <gtest/gtest.h>

#include "notify/core/ZmPopupEventHandler.h"

namespace {

// Stays silent when told of a closing, since the tests only compare its address.
class NoListener : public ZmPopupEventHandler {
 public:
  void OnClosed(int) override {}
};

// The values differ from the defaults so that a field left out of the copy is noticed. For that
// reason visible is 0, where a new request has 1, and reserved is 7, which a copy must turn back
// into 0.
ZmRemoteContentDialogParams FilledRequest(ZmPopupEventHandler* listener) {
  ZmRemoteContentDialogParams request;
  request.deferrable = 1;
  request.eventHandler = listener;
  request.showInSilentMode = 1;
  request.ignoreContentCounter = 1;
  request.url = u"IDR_HTM_DIALOG_NAG_SCREEN";
  request.visible = 0;
  request.elementId = 86;
  request.urlSuffix = u"&x=1";
  request.noResult = 1;
  request.resultDelivered = 1;
  request.dialogText = u"https://ipm.example/86";
  request.reserved = 7;
  return request;
}

// Unlike a copied message request, this one keeps its outcome: noResult, resultDelivered and
// dialogText come along.
void ExpectCopied(const ZmRemoteContentDialogParams& copy, const ZmPopupEventHandler* listener) {
  EXPECT_EQ(copy.deferrable, 1);
  EXPECT_EQ(copy.kind, kPopupKindRemoteContent);
  EXPECT_EQ(copy.eventHandler, listener);
  EXPECT_EQ(copy.showInSilentMode, 1);
  EXPECT_EQ(copy.ignoreContentCounter, 1);
  EXPECT_EQ(copy.url, u"IDR_HTM_DIALOG_NAG_SCREEN");
  EXPECT_EQ(copy.visible, 0);
  EXPECT_EQ(copy.elementId, 86);
  EXPECT_EQ(copy.urlSuffix, u"&x=1");
  EXPECT_EQ(copy.noResult, 1);
  EXPECT_EQ(copy.resultDelivered, 1);
  EXPECT_EQ(copy.dialogText, u"https://ipm.example/86");
  EXPECT_EQ(copy.reserved, 0) << "copies start their reserved word at 0";
}

TEST(ZmRemoteContentDialogParamsTest, ANewRequestIsAVisibleRemoteContentRequestWithoutListener) {
  const ZmRemoteContentDialogParams request;
  EXPECT_EQ(request.kind, kPopupKindRemoteContent);
  EXPECT_EQ(request.deferrable, 0);
  EXPECT_EQ(request.eventHandler, nullptr);
  EXPECT_EQ(request.visible, 1);
  EXPECT_EQ(request.elementId, 0);
  EXPECT_TRUE(request.url.IsEmpty());
  EXPECT_TRUE(request.urlSuffix.IsEmpty());
  EXPECT_TRUE(request.dialogText.IsEmpty());
  EXPECT_EQ(request.noResult + request.resultDelivered + request.reserved, 0);
}

TEST(ZmRemoteContentDialogParamsTest, CopiesAndClonesTakeEveryFieldButTheReservedWord) {
  NoListener listener;
  const ZmRemoteContentDialogParams request = FilledRequest(&listener);
  const ZmRemoteContentDialogParams copy(request);
  ExpectCopied(copy, &listener);
  const std::unique_ptr<ZmPopupParams> clone = copy.Clone();
  const auto* cloned = dynamic_cast<const ZmRemoteContentDialogParams*>(clone.get());
  ASSERT_NE(cloned, nullptr) << "the clone is the concrete record";
  ExpectCopied(*cloned, &listener);
}

// The listener pointer must survive, so the requester can still be reached once the texts are
// gone.
TEST(ZmRemoteContentDialogParamsTest, DestroyTextsEmptiesTheThreeTextsOnly) {
  NoListener listener;
  ZmRemoteContentDialogParams request = FilledRequest(&listener);
  request.DestroyTexts();
  EXPECT_TRUE(request.url.IsEmpty());
  EXPECT_TRUE(request.urlSuffix.IsEmpty());
  EXPECT_TRUE(request.dialogText.IsEmpty());
  EXPECT_EQ(request.elementId, 86);
  EXPECT_EQ(request.eventHandler, &listener);
}

}  // namespace
