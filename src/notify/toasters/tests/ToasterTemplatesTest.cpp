/*
 * Checks the packed toaster templates against what the toasters look up in them, so an element id
 * renamed in a template fails here. The fixture copies the resource modules from the build's
 * packed folder into the test's program folder and loads them before each test. Each test then
 * shows a toaster from a template through a manager of its own and queries the resulting page.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "ToasterTestSupport.h"
#include "crt/Utf.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/toasters/PlainPopupFactory.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"

namespace toasters::testing {
namespace {

// The program's own toaster templates and English texts, as the build packed them.
class ToasterTemplatesTest : public ToasterTest {
 protected:
  ToasterTemplatesTest() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    const std::filesystem::path program = prefix_.ProgramFolder();
    // Made first, because copy_file does not create a missing target folder.
    std::filesystem::create_directories(program / "1033");
    std::filesystem::copy_file(packed / "CommonRes.dll", program / "CommonRes.dll");
    std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  }
  ~ToasterTemplatesTest() override {
    // Toasters close while the modules are still loaded; the base class destructor would close
    // them only after the modules are freed.
    manager_.CloseAll();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
  }
  static bool Has(const ZmHtm_Popup& toaster, std::u16string_view selector) {
    return FindFirstMatchingDeep(toaster.GetRootElement(), selector).is_valid();
  }
};

TEST_F(ToasterTemplatesTest, TheTaskbarTemplateHasWhatTheToasterFills) {
  ZmToasterManager manager{GetPlainPopupFactory()};
  // Detaches the fixture's manager_, whose factory serves written markup, from the application for
  // this test.
  app_->toasterManager = nullptr;
  ZmPopupMessageParams first = Request(3);
  first.text = u"<b>Threat</b> removed";
  manager.Show(&first);
  // The same request again joins the open toaster as a second page, hence one toaster and a page
  // count of 2.
  manager.Show(&first);
  ASSERT_EQ(manager.PopupCount(), 1u);
  auto* toaster = dynamic_cast<ZmHtm_Popup*>(manager.OpenPopups()[0]);
  ASSERT_NE(toaster, nullptr);
  for (const char16_t* selector : {u"#content", u"#text_wrapper", u"#top_panel", u"#next", u"#prev", u"#message_number",
                                   u"#close", u"#pin", u"#progress", u"#percents", u"#pause", u"#resume", u"#stop"}) {
    EXPECT_TRUE(Has(*toaster, selector)) << crt::Utf16ToUtf8(selector);
  }
  EXPECT_EQ(FindFirstMatchingDeep(toaster->GetRootElement(), u"#close").text(), u"Close") << "texts by IDS";
  EXPECT_EQ(toaster->PageCount(), 2);
  const RECT rect = toaster->WindowRect();
  EXPECT_GT(rect.right - rect.left, 300);
  EXPECT_GT(rect.bottom - rect.top, 40);
  manager.CloseAll();
}

TEST_F(ToasterTemplatesTest, TheRemoteTemplateShowsItsContentInTheFrame) {
  ZmToasterManager manager{GetPlainPopupFactory()};
  app_->toasterManager = nullptr;
  ZmPopupMessageParams request = Request(-1);
  request.templateId = u"IDR_HTM_TASKBAR_POPUP_REMOTE";
  request.factory = GetPopupWithChildFrameFactory();
  // The request's own text is the framed document, so nothing is fetched from outside and the
  // content counts as loaded when Show returns, without any time run.
  request.text = u"<html><body><div id=\"offer\" style=\"width:250px;height:90px\">Offer</div></body></html>";
  manager.Show(&request);
  ASSERT_EQ(manager.PopupCount(), 1u);
  auto* toaster = dynamic_cast<ZmHtm_PopupWithChildFrame*>(manager.OpenPopups()[0]);
  ASSERT_NE(toaster, nullptr);
  EXPECT_TRUE(toaster->IsContentLoaded());
  EXPECT_TRUE(Has(*toaster, u"#offer"));
  EXPECT_TRUE(handler_.closed.empty());
  manager.CloseAll();
}

}  // namespace
}  // namespace toasters::testing
