/*
 * Checks how an event raised by a UI extension becomes a popup request. The action decides between
 * a remote content dialog and a toaster, and the tests use dynamic_cast to see which parameter
 * type came back. Address building, the event handler and the toaster factory are passed in, so no
 * window or network is needed. An event that cannot be turned into a popup yields null.
 */
#include "notify/core/UiExtensionEventPopup.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "notify/core/ZmPopupMessageParams.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "notify/core/ZmToaster.h"

namespace {

struct Handler final : ZmPopupEventHandler {
  void OnClosed(int) override {}
};

// Stands for the child-frame toaster's factory, which lives above this library.
struct ChildFrameToasters final : ZmToasterFactory {
  // Never has to make a toaster: the tests only compare which factory a request carries.
  std::unique_ptr<ZmToaster> Create() override { return nullptr; }
};
const std::shared_ptr<ZmToasterFactory> kChildFrameToasters = std::make_shared<ChildFrameToasters>();

bool BuildAddress(int32_t element, std::u16string& address) {
  // A negative element stands for an address that cannot be built. Otherwise one character is
  // appended, so element 3 gives an address ending in "/3".
  if (element < 0) {
    return false;
  }
  address = u"https://ipm.test/" + std::u16string(1, static_cast<char16_t>(u'0' + element));
  return true;
}

TEST(UiExtensionEventPopupTest, StyleNumbersNameTheirStyles) {
  // Styles 5 and 12 both map to warning. The numbers 0, 6 and 13 have no name of their own and
  // fall back to info.
  const std::pair<int32_t, const char16_t*> cases[] = {{1, u"zra"},      {2, u"update"},  {3, u"alert"},
                                                       {4, u"progress"}, {5, u"warning"}, {12, u"warning"},
                                                       {0, u"info"},     {6, u"info"},    {13, u"info"}};
  for (const auto& [style, name] : cases) {
    EXPECT_EQ(std::u16string(notify::UiExtensionStyleName(style)), name) << style;
  }
}

TEST(UiExtensionEventPopupTest, KindOneIsTheNagScreenDeferrableUnlessBitNine) {
  Handler handler;
  // Without flags the dialog can be deferred (1); with the not-deferrable flag it cannot (0).
  // Everything else stays the same in both rounds.
  for (const DWORD flags : {DWORD{0}, engine::kUiExtensionNotDeferrable}) {
    engine::UiExtensionEvent event;
    event.action = engine::kUiExtensionActionRemoteDialog;
    event.elementId = 42;
    event.extraText = u"&from=ext";
    event.flags = flags;
    const auto request = notify::MakeUiExtensionPopup(event, handler, BuildAddress, kChildFrameToasters);
    const auto* dialog = dynamic_cast<const ZmRemoteContentDialogParams*>(request.get());
    ASSERT_NE(dialog, nullptr);
    // The address is a built-in template name with the extra text kept apart as a suffix, so
    // BuildAddress plays no part in this result.
    EXPECT_EQ(dialog->url, CString(u"IDR_HTM_DIALOG_NAG_SCREEN"));
    EXPECT_EQ(dialog->elementId, 42);
    EXPECT_EQ(dialog->urlSuffix, CString(u"&from=ext"));
    EXPECT_EQ(dialog->eventHandler, &handler);
    EXPECT_EQ(dialog->deferrable, flags == 0 ? 1 : 0);
  }
}

// Either content is a document for the template's frame, which only the child-frame toaster loads.
TEST(UiExtensionEventPopupTest, ToastersShowTheirOwnTextOrTheRemoteContentAddressInAChildFrameToaster) {
  struct Case {
    int32_t action;
    const char16_t* text;
    const char16_t* extra;
    const char16_t* body;
    const char16_t* content;
  };
  // Own text wins and leaves the content empty, even with extra text present. A toaster without
  // text falls back to the remote address with the extra text appended, giving "/3&x" at its end.
  // The remote action ignores the text, and a null extra adds nothing.
  const Case cases[] = {
      {engine::kUiExtensionActionToaster, u"Hello", u"&x", u"Hello", u""},
      {engine::kUiExtensionActionToaster, nullptr, u"&x", u"", u"https://ipm.test/3&x"},
      {engine::kUiExtensionActionRemoteToaster, u"Ignored", nullptr, u"", u"https://ipm.test/3"},
  };
  Handler handler;
  for (const Case& c : cases) {
    engine::UiExtensionEvent event;
    event.action = c.action;
    event.toasterText = c.text;
    event.extraText = c.extra;
    event.elementId = 3;
    event.style = 2;
    event.lifeTimeSeconds = 15;
    event.ownerId = 9;
    const auto request = notify::MakeUiExtensionPopup(event, handler, BuildAddress, kChildFrameToasters);
    const auto* toaster = dynamic_cast<const ZmPopupMessageParams*>(request.get());
    ASSERT_NE(toaster, nullptr) << c.action;
    EXPECT_EQ(toaster->text, CString(c.body));
    EXPECT_EQ(toaster->contentRef, CString(c.content));
    // Style 2 arrives as its name, the same mapping as UiExtensionStyleName.
    EXPECT_EQ(toaster->initParam, CString(u"update"));
    EXPECT_EQ(toaster->templateId, CString(u"IDR_HTM_TASKBAR_POPUP_REMOTE"));
    EXPECT_EQ(toaster->messageType, kNoPopupMessageType);
    EXPECT_EQ(toaster->lifeTimeSeconds, 15);
    EXPECT_EQ(toaster->ownerId, 9);
    EXPECT_EQ(toaster->secondText, CString(u""));
    EXPECT_EQ(toaster->eventHandler, &handler);
    EXPECT_EQ(toaster->deferrable, 1);
    // Compares the shared pointers, so the request must carry the very factory that was passed in.
    EXPECT_EQ(toaster->factory, kChildFrameToasters);
  }
}

TEST(UiExtensionEventPopupTest, NothingIsMadeForAnUnknownKindAnotherSizeOrAnAddressThatCannotBeBuilt) {
  Handler handler;
  engine::UiExtensionEvent unknown;
  unknown.action = 4;
  EXPECT_EQ(notify::MakeUiExtensionPopup(unknown, handler, BuildAddress, kChildFrameToasters), nullptr);
  // A default event has no action set and is refused just like the unknown action 4.
  engine::UiExtensionEvent none;
  EXPECT_EQ(notify::MakeUiExtensionPopup(none, handler, BuildAddress, kChildFrameToasters), nullptr);
  engine::UiExtensionEvent noAddress;
  noAddress.action = engine::kUiExtensionActionRemoteToaster;
  // The action is valid here; the null result comes from BuildAddress returning false.
  noAddress.elementId = -1;
  EXPECT_EQ(notify::MakeUiExtensionPopup(noAddress, handler, BuildAddress, kChildFrameToasters), nullptr);
  engine::UiExtensionEvent otherSize;
  otherSize.action = engine::kUiExtensionActionToaster;
  otherSize.toasterText = u"Hello";
  // Apart from its size this is a valid toaster event with its own text, so the size alone causes
  // the refusal.
  otherSize.size = 12;
  EXPECT_EQ(notify::MakeUiExtensionPopup(otherSize, handler, BuildAddress, kChildFrameToasters), nullptr);
}

}  // namespace
