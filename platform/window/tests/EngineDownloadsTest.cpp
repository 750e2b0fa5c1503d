/*
 * Checks that images the host leaves to the engine are fetched from a loopback server, reported
 * and drawn, and that a missing or stalled one does not keep the page from drawing. The fixture's
 * callback turns load requests and arrivals into lines of notes_. The tests load a page, pump
 * messages as far as they need, then compare those lines and look at pixels of the headless
 * picture.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "PicturePixels.h"
#include "crt/Utf.h"
#include "hlengine/ElementApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/CairoSurface.h"
#include "hlrender/Geometry.h"
#include "win32/testing/MessagePump.h"
#include "window/HeadlessBackend.h"

namespace window {
namespace {

using hlengine::testing::EngineWindow;
using pixels::PixelAt;
using ::testing::ElementsAre;

// Cairo hands over the encoded picture in pieces, so each call appends to the string behind the
// closure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A red PNG, made here so that no picture lives in the tree.
std::string RedPng(int width, int height) {
  hlrender::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cairo = cairo_create(surface.get());
  cairo_set_source_rgb(cairo, 1, 0, 0);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  std::string bytes;
  cairo_surface_write_to_png_stream(surface.get(), &AppendBytes, &bytes);
  return bytes;
}

// The page's two images come from the loopback server; the host leaves both to the engine and records
// what it is told: "asked <path>" for 0xB01, "loaded <path> <status> <size>" for 0xB03.
class EngineDownloadsTest : public ::testing::Test {
 protected:
  EngineDownloadsTest() {
    server_.Answer("/red.png", {200, {"Content-Type: image/png"}, RedPng(24, 24)});
    window_.OnNotification([this](NMHDR& header) -> LRESULT {
      if (header.code == HLN_LOAD_DATA) {
        notes_.push_back("asked " + PathOf(reinterpret_cast<NMHL_LOAD_DATA&>(header).uri));
      }
      if (header.code == HLN_DATA_LOADED) {
        const auto& loaded = reinterpret_cast<NMHL_DATA_LOADED&>(header);
        // Without data the size is noted as 0 whatever dataSize holds, which gives the "404 0" of
        // the missing image.
        notes_.push_back("loaded " + PathOf(loaded.uri) + " " + std::to_string(loaded.status) + " " +
                         std::to_string(loaded.data ? loaded.dataSize : 0));
      }
      return LOAD_OK;
    });
  }

  // Cuts the server's base off, so that expected notes need just the path; a URL from elsewhere
  // stays whole.
  std::string PathOf(LPCWSTR uri) const {
    const std::string url = crt::Utf16ToUtf8(uri);
    const std::string base = server_.Url("");
    return url.rfind(base, 0) == 0 ? url.substr(base.size()) : url;
  }
  // Serves the window's messages until the engine has reported as many arrivals.
  void WaitForArrivals(size_t count) {
    auto arrivals = [&] {
      size_t seen = 0;
      for (const std::string& note : notes_) {
        seen += note.rfind("loaded ", 0) == 0 ? 1 : 0;
      }
      return seen;
    };
    MSG message;
    // The count is tested before GetMessageW, which blocks, so arrivals already noted end the wait
    // at once. There is no timeout: the count must not exceed the downloads that will be reported.
    while (arrivals() < count && GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
    }
    // Serves what the last arrival left in the queue before the test looks at the page.
    win32::testing::DispatchPending();
  }
  RECT PictureBox() const {
    RECT box{};
    HTMLayoutGetElementLocation(window_.Find(u"#picture"), &box, VIEW_RELATIVE | BORDER_BOX);
    return box;
  }
  // The fixed style size gives the image its box even when no picture arrives, so its middle can
  // be probed in either case.
  std::string Page(const char* path) const {
    return "<html><body style='margin:0;background-color:white'><p style='margin:0;height:20px'>text</p>"
           "<img id='picture' style='width:24px;height:24px' src='" +
           server_.Url(path) + "'></body></html>";
  }

  // The window goes first: its downloads end before the server does.
  testing_support::LoopbackHttpServer server_;
  EngineWindow window_;
  std::vector<std::string> notes_;
};

TEST_F(EngineDownloadsTest, ImageLeftToTheEngineArrivesAndIsDrawn) {
  window_.Load(Page("/red.png"));
  EXPECT_THAT(notes_, ElementsAre("asked /red.png")) << "loading the page does not wait for the network";
  WaitForArrivals(1);
  // Encoding the same picture again gives the same bytes, so its length is the size the server
  // sent.
  EXPECT_THAT(notes_, ElementsAre("asked /red.png", "loaded /red.png 200 " + std::to_string(RedPng(24, 24).size())));
  cairo_surface_t* picture = Headless().Paint(window_.Hwnd());
  ASSERT_NE(picture, nullptr);
  const RECT box = PictureBox();
  EXPECT_EQ(PixelAt(picture, (box.left + box.right) / 2, (box.top + box.bottom) / 2), 0xFF0000u);
  // Neither the arrival nor the painting fetched the image a second time.
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(EngineDownloadsTest, MissingImageIsReportedAndThePageStaysDrawn) {
  window_.Load(Page("/missing.png"));
  // A failed download is reported as an arrival too, so this wait ends.
  WaitForArrivals(1);
  EXPECT_THAT(notes_, ElementsAre("asked /missing.png", "loaded /missing.png 404 0"));
  cairo_surface_t* picture = Headless().Paint(window_.Hwnd());
  ASSERT_NE(picture, nullptr);
  const RECT box = PictureBox();
  EXPECT_NE(PixelAt(picture, (box.left + box.right) / 2, (box.top + box.bottom) / 2), 0xFF0000u);
  // This point lies right of the image and below the text, where just the body's background shows.
  EXPECT_EQ(PixelAt(picture, 300, 150), 0xFFFFFFu) << "the page itself is drawn";
}

TEST_F(EngineDownloadsTest, StalledDownloadHoldsUpNeitherThePageNorTheWindowsEnd) {
  // The header announces 100000 bytes but the body holds 7, so the download cannot complete.
  server_.Answer("/slow.png", {200, {"Content-Length: 100000"}, "partial", true});
  window_.Load(Page("/slow.png"));
  // WaitForArrivals would block here, since no arrival is due; the pending messages are enough.
  // The fixture's destruction with the download still open is the rest of the test.
  win32::testing::DispatchPending();
  EXPECT_THAT(notes_, ElementsAre("asked /slow.png"));
  EXPECT_NE(Headless().Paint(window_.Hwnd()), nullptr) << "the page draws while its image is on its way";
}

}  // namespace
}  // namespace window
