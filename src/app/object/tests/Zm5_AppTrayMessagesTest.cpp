// The tray window's messages as the running application serves them: what they show.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/WindowsPath.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayCopyData.h"
#include "win32/Messages.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace {

// Sends messages straight to the tray window and judges them by the message boxes recorded. The
// fixture needs the engine and the owner window before it creates the icons, and clears the
// recorders last so that boxes from the set-up do not count.
class Zm5_AppTrayMessagesTest : public apptest::Zm5_AppFixture {
 protected:
  Zm5_AppTrayMessagesTest() {
    EXPECT_TRUE(app_->ConnectEngine());
    EXPECT_TRUE(app_->OwnerWindow().CreateHidden());
    app_->CreateTrayIcons(&app_->OwnerWindow(), false, u"", u"");
    // The framework's box, which the test reads, stands in for the program's page.
    htmlui::ResourceModules().common.Free();
    win32::ClearRecorders();
  }
  ~Zm5_AppTrayMessagesTest() override {
    // The module table is shared by the whole process, so a language module loaded by one test is
    // released before the next.
    htmlui::ResourceModules().language.Free();
    win32::ClearRecorders();
    win32::testing::DiscardPending();
  }

  // The language module of these tests, which has the tray's texts.
  static void UseTrayTexts() {
    std::filesystem::path folder;
    ASSERT_EQ(machine::MapWindowsPath(std::u16string(apptest::kProgramFolder) + u"\\traytexts", folder), 0u);
    std::filesystem::create_directories(folder);
    // The file is copied through the host path but loaded through the Windows path, so both must
    // lead to the same folder.
    std::filesystem::copy_file(std::filesystem::path(ZM_TEST_THEMES) / "traytexts.dll", folder / "UILangRes.dll");
    const std::u16string module = std::u16string(apptest::kProgramFolder) + u"\\traytexts\\UILangRes.dll";
    ASSERT_EQ(htmlui::ResourceModules().language.Load(module.c_str()), 0u);
  }
};

TEST_F(Zm5_AppTrayMessagesTest, AnOutsideMessageShowsItsTextAsTextNotMarkup) {
  UseTrayTexts();
  std::u16string text = u"<img src=x onerror=\"run()\"> & 'more'";
  // The size is in bytes and includes the terminating null: 36 characters give (36 + 1) * 2 = 74.
  COPYDATASTRUCT data{notify::kCopyDataShowMessage, static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)),
                      text.data()};
  // WM_COPYDATA has to be sent, not posted, because the data it points to is valid only during the
  // call.
  EXPECT_EQ(SendMessageW(app_->TrayIcon().GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The suite says: &lt;img src=x onerror=&quot;run()&quot;&gt; &amp; &#39;more&#39;");
}

}  // namespace
