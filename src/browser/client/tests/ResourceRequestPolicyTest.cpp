/*
 * Exercises the two resource hooks: CancelResourceRequest, which lets a request through, rewrites
 * it or cancels it, and MakeResourceHandler, which serves the program's own pages. The fixture
 * starts the fake CEF runtime and installs an application whose loader returns known content and
 * whose log is kept in memory. Tests send a request through a helper, then compare the answer with
 * the log lines, the recorded shell calls or the served body.
 */
#include "browser/client/ResourceRequestPolicy.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "htmlui/resources/ResourceLoader.h"
#include "htmlui/resources/UIApp.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "shell/Shell.h"
#include "webview/CefApp.h"
#include "webview/FakeRuntime.h"

namespace {

using kdw::common_ui::ResourceData;

constexpr std::string_view kModulePage = "<p>module</p>";
constexpr char16_t kMoved[] = u"file://moved.htm";

// Element 42 has a request address and element 7 none; "res:page.html" is a module resource, and the record
// of kMoved carries a redirect and no bytes.
class TestLoader final : public kdw::common_ui::ResourceLoader {
 public:
  // Only the moved address is answered here; the rest goes to the base class, which is what brings
  // LoadResource and LoadById into play.
  bool Load(const kdw::common_ui::LoadRequest& request) override {
    if (request.url == kMoved) {
      request.result->text = u"https://www.zemro.com/moved";
      return true;
    }
    return ResourceLoader::Load(request);
  }
  // The name arrives already derived from the address: "res:page.html" is asked for as
  // IDR_HTM_PAGE_HTML. Other names fail, which is how a missing module resource is played.
  bool LoadResource(LPCWSTR name, LPCWSTR, ResourceData& result) override {
    if (std::u16string_view(name) != u"IDR_HTM_PAGE_HTML") {
      return false;
    }
    // Points straight into the literal behind kModulePage, which lives as long as the program, so
    // nobody has to free it.
    result.data = reinterpret_cast<const BYTE*>(kModulePage.data());
    result.size = static_cast<DWORD>(kModulePage.size());
    return true;
  }
  bool LoadById(UINT number, std::u16string& text) override {
    if (number != 42) {
      return false;
    }
    text = u"https://ipm.zemro.com/?data=42";
    return true;
  }
};

// Keeps the lines in memory in the order they were written, so tests can compare the whole log
// exactly.
class LoggingApp final : public UIApp {
 public:
  LoggingApp() : UIApp(std::make_unique<TestLoader>()) {}
  void WriteRemoteContentLog(LPCWSTR text) override { lines.push_back(CefString(text).ToString()); }
  std::vector<std::string> lines;
};

// A frame as the resource hooks see it: main or child.
class TestFrame final : public CefFrame {
 public:
  explicit TestFrame(bool main) : main_(main) {}
  bool IsValid() override { return true; }
  bool IsMain() override { return main_; }
  CefString GetName() override { return {}; }
  int64_t GetIdentifier() override { return main_ ? 1 : 2; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return {}; }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  void LoadURL(const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}

 private:
  bool main_;
  IMPLEMENT_REFCOUNTING(TestFrame);
};

CefRefPtr<CefRequest> Request(const std::string& url, const std::string& referer = "",
                              cef_resource_type_t type = RT_MAIN_FRAME) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(CefString(url));
  request->SetResourceType(type);
  // An empty referer sets no header at all, so such rows test a request without a Referer and not
  // one with an empty value.
  if (!referer.empty()) {
    request->SetHeaderMap({{CefString("Referer"), CefString(referer)}});
  }
  return request;
}

class ResourceRequestPolicyTest : public ::testing::Test {
 protected:
  // app_ and the other members exist before CefInitialize runs, and the destructor body shuts CEF
  // down before they are destroyed, so the application is there for the runtime's whole life
  // unless a test resets it.
  ResourceRequestPolicyTest() {
    EXPECT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
    // The recorded calls live outside the fixture, so those of an earlier test would otherwise
    // show up in Opened.
    shell::ClearRecordedShellExecutes();
  }
  ~ResourceRequestPolicyTest() override { CefShutdown(); }

  // What the hook answers, with the UI thread's work done after it.
  bool Cancelled(const CefRefPtr<CefRequest>& request, bool mainFrame = true) {
    const bool cancelled = CancelResourceRequest(new TestFrame(mainFrame), request);
    // Work the hook leaves to the UI thread has to run before the test looks at the recorded shell
    // calls.
    webview::fake::RunUntilIdle();
    return cancelled;
  }

  static std::vector<std::string> Opened() {
    std::vector<std::string> opened;
    for (const shell::ShellExecuteCall& call : shell::RecordedShellExecutes()) {
      opened.push_back(CefString(call.file).ToString());
    }
    return opened;
  }

  // Returns void because ASSERT_EQ needs it; a failed assertion leaves only this helper, and the
  // test goes on. An application must be current, since its loader names the folder.
  static void WriteResource(const std::string& name, const std::string& bytes) {
    std::filesystem::path folder;
    ASSERT_EQ(machine::MapWindowsPath(UIApp::Current()->GetResourceLoader()->BaseFolder(), folder), 0u);
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is closed and complete when the statement ends. Empty
    // bytes still create a file.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }

  // The body the handler serves and its MIME type, "none" without a handler.
  static std::string Served(const std::string& url) {
    CefRefPtr<CefResourceHandler> handler = MakeResourceHandler(Request(url));
    if (!handler) {
      return "none";
    }
    CefRefPtr<CefResponse> response = CefResponse::Create();
    int64_t length = 0;
    CefString redirect;
    handler->GetResponseHeaders(response, length, redirect);
    std::string served = std::to_string(response->GetStatus()) + " " + response->GetMimeType().ToString();
    // A redirect has no body to read, so the result ends with its target.
    if (!redirect.empty()) {
      return served + " to " + redirect.ToString();
    }
    char buffer[64];
    int read = 0;
    // Each read adds a space and then its bytes. The bodies used here are far below 64 bytes, so
    // one read takes them whole; a longer one would show a space between chunks.
    while (handler->ReadResponse(buffer, sizeof buffer, read, nullptr)) {
      served.append(" ").append(buffer, static_cast<size_t>(read));
    }
    return served;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
  // Declared last, so the application is built after the clock and the prefix are in place and is
  // destroyed before them.
  std::unique_ptr<LoggingApp> app_ = std::make_unique<LoggingApp>();
};

TEST_F(ResourceRequestPolicyTest, OnlyTheProgramsSchemesAndFriendlyHttpsGoThrough) {
  const struct {
    const char* url;
    // A friendly referer vouches for a foreign https host: the cdn.example image passes from the
    // friendly page and is refused from evil.example. It does not help an http address.
    const char* referer;
    cef_resource_type_t type;
    bool mainFrame;
    bool cancelled;
    // An https request that passes is logged as its bare address, one refused for its host with
    // "unknown host: " in front. Other schemes log nothing, whether they pass or not.
    std::vector<std::string> lines;
    // Of the refused rows only one reaches the shell: an .html page requested as the main frame's
    // own document. The same address as a sub-resource or in a child frame, or one ending in .htm,
    // is cancelled without being opened.
    std::vector<std::string> opened;
  } rows[] = {
      {"http://www.zemro.com/", "", RT_MAIN_FRAME, true, true, {}, {}},
      {"http://www.zemro.com/a.png", "https://www.zemro.com/", RT_IMAGE, true, true, {}, {}},
      {"https://www.zemro.com/stats", "", RT_MAIN_FRAME, true, false, {"https://www.zemro.com/stats"}, {}},
      {"https://cdn.example/a.png",
       "https://www.zemro.com/stats",
       RT_IMAGE,
       true,
       false,
       {"https://cdn.example/a.png"},
       {}},
      {"https://cdn.example/a.png",
       "https://evil.example/",
       RT_IMAGE,
       true,
       true,
       {"unknown host: https://cdn.example/a.png"},
       {}},
      {"https://evil.example/offer.html",
       "",
       RT_MAIN_FRAME,
       true,
       true,
       {"unknown host: https://evil.example/offer.html"},
       {"https://evil.example/offer.html"}},
      {"https://evil.example/offer.html",
       "",
       RT_SUB_RESOURCE,
       true,
       true,
       {"unknown host: https://evil.example/offer.html"},
       {}},
      {"https://evil.example/offer.html",
       "",
       RT_SUB_FRAME,
       false,
       true,
       {"unknown host: https://evil.example/offer.html"},
       {}},
      {"https://evil.example/offer.htm",
       "",
       RT_MAIN_FRAME,
       true,
       true,
       {"unknown host: https://evil.example/offer.htm"},
       {}},
      {"chrome-devtools://x", "", RT_MAIN_FRAME, true, true, {}, {}},
      {"no address", "", RT_MAIN_FRAME, true, true, {}, {}},
      {"file://loading.htm", "", RT_MAIN_FRAME, true, false, {}, {}},
      {"res:page_statistics.htm", "", RT_MAIN_FRAME, true, false, {}, {}},
  };
  for (const auto& row : rows) {
    // Both records grow with each request, so they are emptied to let a row see only its own
    // effects.
    app_->lines.clear();
    shell::ClearRecordedShellExecutes();
    EXPECT_EQ(Cancelled(Request(row.url, row.referer, row.type), row.mainFrame), row.cancelled) << row.url;
    EXPECT_EQ(app_->lines, row.lines) << row.url << " from " << row.referer;
    EXPECT_EQ(Opened(), row.opened) << row.url << " as " << row.type;
  }
}

// Any page can ask for such an image: as the asked-for host or as the page's own, it is refused and the program
// goes on.
TEST_F(ResourceRequestPolicyTest, AnImageOfAHostOfTwentyThousandLabelsIsRefused) {
  // 20,000 labels of two characters and the nine of the domain make 40,009, far past the 253 a
  // host name may have, although its ending is a friendly one.
  std::string host;
  for (int label = 0; label < 20000; ++label) {
    host += "a.";
  }
  host += "zemro.com";
  const std::string image = "https://" + host + "/a.png";
  EXPECT_TRUE(Cancelled(Request(image, "https://evil.example/", RT_IMAGE)));
  // Here the long host is the referer, so it must not vouch for the image; the log names the
  // requested host and not the referer.
  EXPECT_TRUE(Cancelled(Request("https://cdn.example/a.png", "https://" + host + "/", RT_IMAGE)));
  EXPECT_EQ(app_->lines,
            (std::vector<std::string>{"unknown host: " + image, "unknown host: https://cdn.example/a.png"}));
}

TEST_F(ResourceRequestPolicyTest, AnElementAddressBecomesItsRequestAddressWhenOneCanBeBuilt) {
  const struct {
    const char* url;
    const char* goes;
  } rows[] = {
      {"elem://42", "https://ipm.zemro.com/?data=42"},
      {"elem://42/", "https://ipm.zemro.com/?data=42"},
      {"elem://0", "elem://0"},
      {"elem://7", "elem://7"},
      {"elem://x", "elem://x"},
  };
  for (const auto& row : rows) {
    // Held in a variable because the hook changes the address inside the request, which is read
    // back afterwards.
    CefRefPtr<CefRequest> request = Request(row.url);
    // An element without a request address is not cancelled: number 7 is refused by LoadById, and
    // the request goes on under its old address.
    EXPECT_FALSE(Cancelled(request)) << row.url;
    EXPECT_EQ(request->GetURL().ToString(), row.goes);
  }
}

TEST_F(ResourceRequestPolicyTest, WithoutAnApplicationRefusedRequestsAreCancelledSilently) {
  // With the application gone there is no log to write to and no loader to ask, so even an .html
  // main page is not opened and "res:page.html", served in the next test, gets no handler.
  app_.reset();
  EXPECT_TRUE(Cancelled(Request("https://evil.example/offer.html")));
  EXPECT_TRUE(Opened().empty());
  EXPECT_FALSE(MakeResourceHandler(Request("res:page.html")));
}

TEST_F(ResourceRequestPolicyTest, TheProgramsResourcesAreServedFromMemoryOrSentOn) {
  WriteResource("loading.htm", "<p>wait</p>");
  WriteResource("empty.htm", "");
  EXPECT_EQ(Served("file://loading.htm"), "200 text/html <p>wait</p>");
  EXPECT_EQ(Served("res:page.html"), "200 text/html <p>module</p>");
  // A file without bytes counts as not found, the same as a missing one.
  EXPECT_EQ(Served("file://empty.htm"), "none");
  EXPECT_EQ(Served("file://missing.htm"), "none");
  EXPECT_EQ(Served("res:missing.html"), "none");
  // The loader gave text but no bytes, so the handler answers with a redirect; the status stays
  // 200.
  EXPECT_EQ(Served(CefString(kMoved).ToString()), "200 text/html to https://www.zemro.com/moved");
  EXPECT_EQ(Served("https://www.zemro.com/"), "none");
  EXPECT_EQ(Served("no address"), "none");
}

}  // namespace
