/*
 * Checks a pool of HTML templates kept in one packed page: lookups by id, localisation, a missing
 * page, lookups from other threads and the routing of engine notifications. The fixture first puts
 * the packed modules in place and then loads the pool, so its tests start from a localised page
 * held in pool_. Requests made during that load are recorded by the watching subclass and can be
 * compared afterwards. The callback test does without the fixture and passes hand-made records
 * straight to the engine's callback.
 */
#include "htmlui/resources/ZmHtm_File.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/resources/ResLoader.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::TestHtmlWindow;

// Keeps every data request of the pool's page with the pool's answer.
class WatchedPool : public ZmHtm_File {
 public:
  // The base class answers first, so the entry holds the real result, for example
  // "res:images/notice.png -> 1".
  UINT OnLoadData(NMHL_LOAD_DATA& record) override {
    const UINT answer = ZmHtm_File::OnLoadData(record);
    requests.push_back(crt::Utf16ToUtf8(record.uri) + " -> " + std::to_string(answer));
    return answer;
  }
  std::vector<std::string> requests;
};

// The pool page and texts the build packs.
class ZmHtm_FileTest : public HtmlWindowTest {
 protected:
  // The modules must be in place before LoadPool, which answers false when its page cannot be
  // found. EXPECT is used because ASSERT returns from the function, which a constructor does not
  // allow.
  ZmHtm_FileTest() {
    UsePackedModules();
    EXPECT_TRUE(pool_.LoadPool());
  }

  WatchedPool pool_;
};

TEST_F(ZmHtm_FileTest, TemplatesComeWholeOrAsTheirContentAndLocalised) {
  std::u16string outer;
  ASSERT_TRUE(pool_.GetTemplate(u"flash_not_installed", outer));
  EXPECT_EQ(outer,
            u"<div id=\"flash_not_installed\" class=\"notice\" IDS=\"9301\">Flash Player is not installed, so "
            u"this part of the page cannot be shown.</div>");
  std::string inner;
  // With false the element's own tag is left out, and its inner whitespace and %s placeholders
  // come back untouched.
  ASSERT_TRUE(pool_.GetTemplateUtf8(u"popup_scan_progress", inner, false));
  EXPECT_EQ(
      inner,
      "\n"
      "    <div id=\"progress_row\"><div class=\"scan_title\"><b>%s</b> <span id=\"running\" IDS=\"9371\">in "
      "progress</span> <span class=\"percent\">%s</span></div></div>\n"
      "    <div id=\"scan_result_row\" hidden>\n"
      "      <div id=\"verdict\"></div>\n"
      "      <div class=\"result_buttons\">\n"
      "        <button id=\"fix_now\" class=\"primary\" hidden IDS=\"9311\">Show results</button>\n"
      "        <button id=\"show_in_main_window\" zm_command=\"load_page:page_scan\" IDS=\"9372\">Open Zemro</button>\n"
      "      </div>\n"
      "    </div>\n"
      "  ");
  std::string whole;
  ASSERT_TRUE(pool_.GetTemplateUtf8(u"scanbox_capt_ready", whole, true));
  EXPECT_TRUE(whole.starts_with("<div id=\"scanbox_capt_ready\">")) << whole;
  EXPECT_NE(whole.find(">SCAN NOW</button>"), std::string::npos) << whole;
}

TEST_F(ZmHtm_FileTest, AnIdNotInThePoolAnswersFalseAndLeavesTheResult) {
  std::u16string wide = u"kept";
  std::string narrow = "kept";
  EXPECT_FALSE(pool_.GetTemplate(u"no_such_template", wide));
  EXPECT_FALSE(pool_.GetTemplateUtf8(u"no_such_template", narrow, true));
  EXPECT_FALSE(pool_.GetTemplateUtf8(u"", narrow, false));
  EXPECT_EQ(wide, u"kept");
  EXPECT_EQ(narrow, "kept");
}

TEST_F(ZmHtm_FileTest, ImagesOfThePoolAreNeverFetched) {
  // Loading the same image directly shows that it exists, so the pool's answer is a refusal and
  // not a missing resource.
  const ResLoader image(u"res:images/notice.png", HLRT_DATA_IMAGE, nullptr);
  ASSERT_TRUE(image.HasContent()) << "the image is there to be had";
  EXPECT_EQ(pool_.requests, (std::vector<std::string>{"res:images/notice.png -> 1"}));
}

TEST_F(ZmHtm_FileTest, LocalisingAgainShowsTheTextsOfTheLanguageNowLoaded) {
  // The other language has to replace the loaded module before LocalizePool runs. LoadPool is not
  // called again: the page already held gets the new texts.
  htmlui::ResourceModules().language.Free();
  std::filesystem::create_directories(programFolder_ / "1031");
  Install(std::filesystem::path(ZM_HTMLUI_TEST_MODULES) / "language.dll", "1031/UILangRes.dll");
  ASSERT_EQ(htmlui::ResourceModules().language.Load(u"1031\\UILangRes.dll"), ERROR_SUCCESS);
  pool_.LocalizePool();
  std::u16string outer;
  ASSERT_TRUE(pool_.GetTemplate(u"scanbox_capt_ready", outer));
  EXPECT_NE(outer.find(u">SEARCH NOW</button>"), std::u16string::npos) << crt::Utf16ToUtf8(outer);
  ASSERT_TRUE(pool_.GetTemplate(u"scanbox_capt_active", outer));
  EXPECT_NE(outer.find(u">Pause</button>"), std::u16string::npos) << "a text the language lacks stays";
}

TEST_F(ZmHtm_FileTest, WithoutItsPageThePoolIsEmpty) {
  htmlui::ResourceModules().common.Free();
  // A new pool is needed, since pool_ already loaded its page in the fixture's constructor.
  ZmHtm_File empty;
  EXPECT_FALSE(empty.LoadPool());
  std::u16string result = u"kept";
  EXPECT_FALSE(empty.GetTemplate(u"flash_not_installed", result));
  EXPECT_EQ(result, u"kept");
}

// Workers ask for templates while the UI thread loads localised pages: the thread sanitizer watches.
TEST_F(ZmHtm_FileTest, WorkersLookUpTemplatesWhileTheUiThreadLoadsPages) {
  constexpr int kLookups = 200;
  // One counter per worker, sized before the threads start, so the workers share no counter and
  // their references stay valid.
  std::vector<int> found(2, 0);
  std::vector<std::thread> workers;
  for (int& count : found) {
    workers.emplace_back([this, &count] {
      for (int lookup = 0; lookup < kLookups; ++lookup) {
        std::u16string html;
        std::string content;
        // Adds 1 only when both lookups succeed, so a worker that misses nothing ends at 200.
        count += pool_.GetTemplate(u"reboot_box", html) && pool_.GetTemplateUtf8(u"scanbox", content, false) ? 1 : 0;
      }
    });
  }
  for (int page = 0; page < 20; ++page) {
    TestHtmlWindow window;
    window.Show("<html><body><span id=t IDS=9303 to_upper>scan</span><p to_upper>text</p></body></html>", MainHwnd());
    // EXPECT rather than ASSERT: an early return would destroy threads not yet joined, which ends
    // the process.
    EXPECT_EQ(window.GetElementW(u"t").text(), u"SCAN NOW");
    // True for pages 0, 5, 10 and 15, so the texts are renewed four times while workers may be
    // reading them.
    if (page % 5 == 0) {
      pool_.LocalizePool();
    }
  }
  // The counters are plain ints, so they may be read only once both workers have ended.
  for (std::thread& worker : workers) {
    worker.join();
  }
  EXPECT_EQ(found, (std::vector<int>{kLookups, kLookups}));
}

class PoolProbe final : public htmlayout::behavior {
 public:
  PoolProbe() : behavior(HANDLE_BEHAVIOR_EVENT, "pool_probe") {}
};

TEST(HTMLiteFileCallbackTest, EachNotificationReachesItsOperation) {
  // The callback finds the behaviour by the name given to its constructor, so the object has to
  // live through the calls below.
  const PoolProbe probe;
  ZmHtm_File pool;
  NMHL_ATTACH_BEHAVIOR known;
  known.hdr.code = HLN_ATTACH_BEHAVIOR;
  known.behaviorName = "pool_probe";
  NMHL_LOAD_DATA image;
  image.hdr.code = HLN_LOAD_DATA;
  image.dataType = HLRT_DATA_IMAGE;
  NMHL_LOAD_DATA style;
  style.hdr.code = HLN_LOAD_DATA;
  style.dataType = HLRT_DATA_STYLE;
  NMHL_ATTACH_BEHAVIOR unknown;
  unknown.hdr.code = HLN_ATTACH_BEHAVIOR;
  unknown.behaviorName = "no_such_behavior";
  // The callback finds the pool through the instance's tag.
  HTMLITE instance = pool.Instance();
  EXPECT_EQ(HTMLiteFileCallback(instance, &image.hdr), LOAD_DISCARD);
  EXPECT_EQ(HTMLiteFileCallback(instance, &style.hdr), LOAD_OK);
  EXPECT_EQ(HTMLiteFileCallback(instance, &unknown.hdr), static_cast<UINT>(FALSE));
  EXPECT_EQ(HTMLiteFileCallback(instance, &known.hdr), static_cast<UINT>(TRUE));
  // The cast gives the address of the event_handler base, which can differ from that of the whole
  // object.
  EXPECT_EQ(known.elementTag, static_cast<const htmlayout::event_handler*>(&probe));
  // The pool has no operation for these codes. Only the header's code matters here, so one record
  // type serves for all five.
  for (const UINT code : {HLN_UPDATE_UI, HLN_REFRESH_AREA, HLN_SET_TIMER, HLN_SET_CURSOR, HLN_DOCUMENT_COMPLETE}) {
    NMHL_REFRESH_AREA record;
    record.hdr.code = code;
    EXPECT_EQ(HTMLiteFileCallback(instance, &record.hdr), 0u) << code;
  }
  // Without a tag there is no pool to ask, so the image record that was discarded above now gets
  // 0.
  HTMLite untagged;
  EXPECT_EQ(HTMLiteFileCallback(untagged.Instance(), &image.hdr), 0u);
}

}  // namespace
