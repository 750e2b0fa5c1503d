/*
 * Tests that an offer toaster runs its install command on closing when its box is ticked, and
 * otherwise runs nothing. ShowOffer writes the toaster's page, with or without the box, and passes
 * the framed content as the request's text. The recording application then tells which commands
 * the closing caused.
 */
#include "notify/toasters/ZmChromeInstalationPopup.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToasterTestSupport.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "notify/toasters/ZmOnlinePopupVpsUpdated.h"

namespace toasters::testing {
namespace {

constexpr char16_t kContent[] =
    u"<html><body style=\"margin:0\"><div style=\"width:200px;height:60px\">Get the browser</div></body></html>";

class ZmChromeInstalationPopupTest : public ToasterTest {
 protected:
  // The toaster's own page, with the offer's box when asked for.
  ZmChromeInstalationPopup* ShowOffer(bool withBox) {
    offerFactory_->markup = std::string("<html><body style=\"margin:0;padding:0\"><frame id=\"content_frame\"/>") +
                            (withBox ? "<input type=\"checkbox\" id=\"offer\"/>" : "") + "</body></html>";
    ZmPopupMessageParams request = Request(-1);
    request.factory = offerFactory_;
    request.text = kContent;
    request.initParam = u"remote";
    return dynamic_cast<ZmChromeInstalationPopup*>(ShowRequest(request));
  }

  std::shared_ptr<MarkupFactory<ZmChromeInstalationPopup>> offerFactory_ =
      std::make_shared<MarkupFactory<ZmChromeInstalationPopup>>();
};

TEST_F(ZmChromeInstalationPopupTest, ClosingWithTheBoxTickedInstallsTheBrowser) {
  struct Case {
    bool withBox;
    bool ticked;
    std::vector<std::u16string> commands;
  };
  // The third case has no box at all: such a page must close quietly, without a command.
  const Case cases[] = {{true, true, {u"install_chrome"}}, {true, false, {}}, {false, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "box " << c.withBox << " ticked " << c.ticked);
    // Recorded calls pile up over the cases, so only those added after this count are compared.
    const size_t before = app_->Calls(u"runCommand").size();
    ZmChromeInstalationPopup* toaster = ShowOffer(c.withBox);
    ASSERT_NE(toaster, nullptr);
    ASSERT_TRUE(RunUntilShown(*toaster));
    if (c.ticked) {
      htmlayout::dom::element box = FindFirstMatchingDeep(toaster->GetRootElement(), u"#offer");
      ASSERT_TRUE(box.is_valid());
      box.set_state(STATE_CHECKED);
    }
    // Close acts at once: the command and the closed state are checked before any message is
    // dispatched, while the toaster object still exists. The run at the end of the case lets the
    // manager drop it before the next one is shown.
    toaster->Close();
    const std::vector<std::u16string> calls = app_->Calls(u"runCommand");
    EXPECT_EQ(std::vector<std::u16string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
              c.commands);
    EXPECT_EQ(toaster->State(), kToasterClosed);
    Run(1000);
  }
}

TEST_F(ZmChromeInstalationPopupTest, EachFactoryCallMakesANewFactoryOfItsToaster) {
  const std::shared_ptr<ZmToasterFactory> first = ZmChromeInstalationPopup::GetFactory();
  // The first factory is still held, so the second cannot reuse its memory and unequal pointers
  // mean two objects.
  EXPECT_NE(first, ZmChromeInstalationPopup::GetFactory());
  EXPECT_NE(dynamic_cast<ZmChromeInstalationPopup*>(first->Create().get()), nullptr);
  // The recording application is both the digest host and the application context, hence the same
  // object twice.
  EXPECT_NE(dynamic_cast<ZmOnlinePopupVpsUpdated*>(ZmOnlinePopupVpsUpdated::GetFactory(*app_, *app_)->Create().get()),
            nullptr);
}

}  // namespace
}  // namespace toasters::testing
