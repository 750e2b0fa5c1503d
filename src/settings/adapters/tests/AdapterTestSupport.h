/*
 * Gives adapter tests a connected application, a page to bind elements from, and short ways to the
 * engine's store. The constructor connects, Show loads a page, and Find then looks elements up in
 * it, so Show has to come before Find. SetText and Text reach the store through the application's
 * own core interface.
 */
#pragma once

// The running application over the simulated engine, with a window whose page holds the bound elements and
// the remote-assistance library in the program folder.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/EngineWindow.h"
#include "suite/zra/ZraExports.h"
#include "win32/testing/MessagePump.h"

namespace adaptertest {

class AdapterTest : public apptest::Zm5_AppFixture {
 protected:
  explicit AdapterTest(bool connect = true) {
    if (connect) {
      EXPECT_TRUE(app_->ConnectEngine());
    }
  }
  // Both are reset by hand so that the queue is emptied after they are gone; messages left by
  // their destruction would otherwise reach the next test.
  ~AdapterTest() override {
    window_.reset();
    app_.reset();
    win32::testing::DiscardPending();
  }

  static std::filesystem::path HostProgramFolder() {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(apptest::kProgramFolder, host), 0u);
    return host;
  }
  // copy_file throws when the target exists, so call this once for a program folder.
  static void InstallRemoteAssistanceLibrary() {
    std::filesystem::copy_file(ZM_ZRA_MODULE, HostProgramFolder() / "kdwZra.dll");
  }
  std::string RemoteAssistanceJournal() const {
    const HMODULE module = LoadLibraryW((std::u16string(apptest::kProgramFolder) + u"\\kdwZra.dll").c_str());
    if (module == nullptr) {
      return {};
    }
    // The first call gives the size with the closing zero, the second fills the text, and pop_back
    // drops that zero. A library that can't be loaded gives an empty journal.
    const auto journal = reinterpret_cast<::ZraJournal>(GetProcAddress(module, zra::kJournalExport));
    std::string text(journal(nullptr, 0), '\0');
    journal(text.data(), static_cast<uint32_t>(text.size()));
    text.pop_back();
    FreeLibrary(module);
    return text;
  }

  // Shows the markup (the body's content) in a window of its own.
  void Show(std::string_view body) {
    // Elements found in an earlier window belong to that window, which this assignment destroys.
    window_ = std::make_unique<hlengine::testing::EngineWindow>();
    window_->Load("<html><body>" + std::string(body) + "</body></html>");
  }
  htmlayout::dom::element Find(std::u16string_view id) const {
    return htmlayout::dom::element(window_->Find(u"#" + std::u16string(id)));
  }

  // A failed assertion leaves only this helper; the calling test runs on.
  void SetText(std::u16string_view path, std::u16string_view value) const {
    ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyString((u"zemrocfg://" + std::u16string(path)).c_str(),
                                                                std::u16string(value).c_str()),
              0u);
  }
  // The size counts UTF-16 units. Any failure gives "<unset>", which keeps it apart from a stored
  // empty text.
  std::u16string Text(std::u16string_view path, DWORD size = 0x10000) const {
    std::u16string text(size, u'\0');
    if (apptest::Context(*app_).Core()->GetPropertyString((u"zemrocfg://" + std::u16string(path)).c_str(), text.data(),
                                                          size) != 0) {
      return u"<unset>";
    }
    return text.c_str();
  }

  std::unique_ptr<hlengine::testing::EngineWindow> window_;
};

}  // namespace adaptertest
