#pragma once

// A chest list on a page window, over the chest service of the test's prefix and the simulated engine, with a main
// window that records what the list tells it ("ChestWaitMsg") and a page that records the menus asked for.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChestListTesting.h"
#include "app/base/testing/ContextApp.h"
#include "chest/ChestClient.h"
#include "chest/service/ChestEntryHandlers.h"
#include "chest/testing/TemporaryChestService.h"
#include "chest/ui/CChestListView.h"
#include "chest/ui/ChestWindowMessages.h"
#include "comctl/CommDlg.h"
#include "comctl/ListView.h"
#include "mfc/CWnd.h"
#include "settings/tests/DialogAnswering.h"
#include "suite/base/Base.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace chest_ui_testing {

class RecordingWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == ChestWaitMessage()) {
      waits.emplace_back(wParam, wParam == kChestWaitBegin ? lParam : 0);
      return 0;
    }
    if (message == CChestListView::kShowPopupMessage) {
      popups.emplace_back(reinterpret_cast<LPCWSTR>(wParam), *reinterpret_cast<const POINT*>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // The loads the list made: "ChestWaitMsg" code 4.
  size_t Loads() const {
    size_t count = 0;
    for (const auto& wait : waits) {
      count += wait.first == kChestWaitLoaded ? 1 : 0;
    }
    return count;
  }
  std::vector<std::pair<WPARAM, LPARAM>> waits;
  std::vector<std::pair<std::u16string, POINT>> popups;
};

// Its user refuses the password prompts and answers Yes to the questions.
class ChestApp : public gatetest::DialogAnswering<apptest::ContextApp> {
 public:
  ChestApp() {
    promptVerb = u"no";
    boxVerb = u"yes";
  }
  HWND MainWindowHandle() const override { return mainWindow; }
  UINT UnlockedAreas() const override { return unlocked; }
  void SetUnlockedAreas(UINT areas) override { unlocked = areas; }
  HWND mainWindow = nullptr;
  UINT unlocked = 0;
};

// Entries as the test names them: a file name, then values.
struct Entry {
  DWORD id;
  std::vector<std::pair<std::u16string, std::u16string>> values;
};

class ChestListViewFixture : public LanguageModuleTest {
 protected:
  ChestListViewFixture() {
    Install(ZM_DATA_LIBRARY);
    EXPECT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    app_.core = engine_.core();
    mainWindow_.CreateEx(0, nullptr, u"main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    page_.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 500, nullptr, nullptr);
    app_.mainWindow = mainWindow_.GetSafeHwnd();
    suite::base::ClearRecordedSecureDesktopCalls();
    win32::ClearRecorders();
    comctl::ClearFileDialogScript();
  }
  ~ChestListViewFixture() override {
    if (list_ != nullptr && list_->GetSafeHwnd() != nullptr) {
      list_->DestroyWindow();
    }
    list_.reset();
    page_.DestroyWindow();
    mainWindow_.DestroyWindow();
    win32::testing::DiscardPending();
    suite::util::SetGuest(false);
  }

  void AddEntries(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
      chest_.Add(entry.id);
      ChestCallerContext local;
      local.local = 1;
      for (const auto& [name, value] : entry.values) {
        ASSERT_EQ(s_SetValue(&local, entry.id, name.c_str(), value.c_str()), 0u);
      }
    }
  }

  CChestListView& Open() {
    // As the frame makes it: a native list taken over by the object, then skinned.
    InitCommonControls();
    HWND window =
        CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 1100, 400, page_.GetSafeHwnd(),
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(1112)), nullptr, nullptr);
    list_ = std::make_unique<CChestListView>(app_);
    EXPECT_TRUE(list_->SubclassWindow(window));
    list_->InitSkin();
    EXPECT_TRUE(list_->InitList());
    return *list_;
  }

  void Protect() const {
    for (const char16_t* name :
         {u"zemrocfg://zemro5/Common/PasswordEnabled", u"zemrocfg://zemro5/Common/PasswordChest"}) {
      ASSERT_EQ(app_.core->SetPropertyInt(name, 1), 0u);
    }
  }

  // Runs the page's command as a menu item does.
  void Command(const char16_t* name) const {
    list_->SendMessage(CChestListView::kExecuteCommandMessage, reinterpret_cast<WPARAM>(name), 0);
  }
  // -1 when the list left the byte alone.
  int Enabled(const char16_t* name) const {
    BYTE state = 0xEE;
    list_->SendMessage(CChestListView::kQueryCommandStateMessage, reinterpret_cast<WPARAM>(name),
                       reinterpret_cast<LPARAM>(&state));
    return state == 0xEE ? -1 : state;
  }

  void Select(std::initializer_list<int> rows) const {
    for (int row = 0; row < list_->GetItemCount(); ++row) {
      list_->SetItemState(row, 0, LVIS_SELECTED);
    }
    for (const int row : rows) {
      list_->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
  }
  std::vector<int> Selected() const {
    std::vector<int> rows;
    for (int row = list_->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list_->GetNextItem(row, LVNI_SELECTED)) {
      rows.push_back(row);
    }
    return rows;
  }
  // The texts of one column, top to bottom.
  std::vector<std::u16string> Column(int column) const {
    std::vector<std::u16string> texts;
    for (int row = 0; row < list_->GetItemCount(); ++row) {
      texts.emplace_back(list_->GetItemText(row, column).GetString());
    }
    return texts;
  }

  // Waits for the chest-changed event the notification thread posts, then lets the list handle it.
  void DeliverChestChanged() const {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
      if (message.message == ChestActionMessage()) {
        return;
      }
    }
  }

  Zm5_EngineInterfaces engine_;
  ChestApp app_;
  chest_testing::TemporaryChestService chest_{std::initializer_list<DWORD>{}};
  RecordingWindow mainWindow_;
  RecordingWindow page_;
  std::unique_ptr<CChestListView> list_;
};

}  // namespace chest_ui_testing
