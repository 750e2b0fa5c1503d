/*
 * Gives tests a real main window whose pages can be served from a small table, and records the
 * addresses the window asks for. The fixture puts the packed resource modules into the simulated
 * program folder and loads them; teardown destroys the window first, then frees the modules, then
 * drops leftover messages. MakeWindow connects the engine and builds the window without showing
 * it, and OpenWindow shows it as well. Tests then send command texts to the window and read its
 * document back.
 */
#pragma once

// A main window of the running application with the program's resource modules, on the simulated engine and the
// manual clock. The contents pages the program has not got yet come from the window's own table.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/WindowApi.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/settings/Settings.h"
#include "win32/testing/MessagePump.h"

namespace apptest {

class MainWindowUnderTest final : public Zm5_MainWnd {
 public:
  using Zm5_MainWnd::Zm5_MainWnd;

  LRESULT OnLoadData(NMHL_LOAD_DATA& request) override {
    const std::u16string uri(request.uri);
    // Recorded before the lookup, so addresses served by the program itself are listed too.
    requested.push_back(uri);
    const auto page = kPages.find(uri);
    if (page == kPages.end()) {
      return Zm5_MainWnd::OnLoadData(request);
    }
    const auto* data = reinterpret_cast<LPCBYTE>(page->second.data());
    // The table is static, so the bytes outlive the request; a refused hand-over is reported as a
    // discarded load.
    return HTMLayoutDataReady(request.hdr.hwndFrom, request.uri, data, static_cast<DWORD>(page->second.size()))
               ? LOAD_OK
               : LOAD_DISCARD;
  }

  // The id of the body the contents frame shows.
  std::u16string ContentsBody() const {
    // A missing frame, a missing body and a body without an id all give an empty string.
    const htmlayout::dom::element contents = GetElementW(u"contents");
    const htmlayout::dom::element body = contents.is_valid() ? contents.find_first(u"body") : htmlayout::dom::element();
    const char16_t* id = body.is_valid() ? body.get_attribute("id") : nullptr;
    return id != nullptr ? id : u"";
  }
  htmlayout::dom::element Find(const char16_t* id) const { return GetElementW(id); }
  bool Has(const char16_t* id, const char* attribute) const {
    const htmlayout::dom::element found = GetElementW(id);
    // An attribute that is present but empty still counts, since a null pointer is what means
    // absent.
    return found.is_valid() && found.get_attribute(attribute) != nullptr;
  }
  // Runs a command text the way a click on the page would offer it to the window.
  bool Command(std::u16string_view text, HELEMENT source = nullptr) {
    ZmHtm_Command command(text, source, this);
    return HandleHtmlCommand(command);
  }
  void Close() {
    ZmHtm_Command close(u"close", nullptr, this);
    // Calls the close handler directly, without the dispatch that Command goes through.
    OnCommandClose(close);
  }

  std::vector<std::u16string> requested;

 private:
  // The distinct body ids are what ContentsBody reports, so a test can tell which page was shown;
  // an address missing here goes to the program's own loader.
  inline static const std::map<std::u16string, std::string> kPages = {
      {u"res:page_tutorial", "<html><body id=tutorial_page>tutorial</body></html>"},
      {u"res:page_scan", "<html><body id=scan_page>scan</body></html>"},
      {u"res:page_skipfast", "<html><body id=skipfast_page>clean-up</body></html>"},
      {u"res:page_firewall",
       "<html><body id=firewall_page zm_provider=Firewall><input type=text id=name RW=\"text:zemro5/Common/Name\"/>"
       "<div id=plain>plain</div></body></html>"},
      {u"res:page_web",
       "<html><body id=web_page zm_provider=WebShield><input type=text id=name RW=\"text:zemro5/Common/Name\"/>"
       "</body></html>"},
      {u"https://ipm.example/offer.htm", "<html><body id=remote_offer><a id=remote_link>offer</a></body></html>"},
  };
};

class MainWndFixture : public Zm5_AppFixture {
 protected:
  MainWndFixture() {
    const std::filesystem::path packed = ZM_PACKED_PROGRAM_FOLDER;
    std::filesystem::path host;
    // The files are copied to the host folder behind the Windows program folder, since Load below
    // is given Windows paths.
    EXPECT_EQ(machine::MapWindowsPath(kProgramFolder, host), 0u);
    std::filesystem::create_directories(host / "1033");
    // copy_file fails when the target exists, so the folder has to be fresh for each test.
    std::filesystem::copy_file(packed / "CommonRes.dll", host / "CommonRes.dll");
    std::filesystem::copy_file(packed / "1033" / "UILangRes.dll", host / "1033" / "UILangRes.dll");
    const std::u16string folder = kProgramFolder;
    htmlui::UiResourceModules& modules = htmlui::ResourceModules();
    EXPECT_EQ(modules.common.Load((folder + u"\\CommonRes.dll").c_str()), 0u);
    EXPECT_EQ(modules.language.Load((folder + u"\\1033\\UILangRes.dll").c_str()), 0u);
  }
  ~MainWndFixture() override {
    // The application borrows this pointer, so it is cleared before the window it points to is
    // destroyed.
    app_->m_pMainWnd = nullptr;
    window_.reset();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    // Messages still queued would otherwise be left for the next test.
    win32::testing::DiscardPending();
  }

  // The application's main window, made but not opened.
  MainWindowUnderTest& MakeWindow() {
    EXPECT_TRUE(app_->ConnectEngine());
    window_ = std::make_unique<MainWindowUnderTest>(frameHost_.get(), *customLogo_);
    app_->m_pMainWnd = window_.get();
    return *window_;
  }
  MainWindowUnderTest& OpenWindow() {
    MakeWindow().ShowAndActivate();
    return *window_;
  }
  static void SetEngineInt(const char16_t* url, int32_t value) {
    // A failed assertion here leaves the helper, not the test that called it.
    ASSERT_EQ(kdw::settings::SetProperty(url, value), 0u);
  }
  static void SetEngineText(const char16_t* url, const char16_t* value) {
    ASSERT_EQ(kdw::settings::SetProperty(url, value), 0u);
  }
  void ClearJournal() const {
    reinterpret_cast<enginesim::ClearJournalFunction>(GetProcAddress(control_, enginesim::kClearJournalExport))();
  }
  std::u16string UiString(const char16_t* name) const {
    char16_t text[256] = {};
    apptest::Context(*app_).Core()->GetUIString(name, text, 256);
    return text;
  }
  void SetDeveloper(int32_t value) const {
    apptest::Context(*app_).Core()->SetUIValue(u"developer", &value, sizeof value);
  }

  std::unique_ptr<MainWindowUnderTest> window_;
};

}  // namespace apptest
