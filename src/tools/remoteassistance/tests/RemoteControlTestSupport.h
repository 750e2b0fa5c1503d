#pragma once

// Remote control's world for tests: the remote-assistance world with the stand-in library loaded, a manual clock
// for the sites dialog's refresh, sites lists made in the test, and a way to reach the modal dialog the behaviour
// has open.

#include <string>
#include <vector>

#include "RemoteAssistanceTestSupport.h"
#include "crt/Clock.h"
#include "engine/interfaces/SettingNames.h"
#include "mfc/CWnd.h"
#include "suite/zra/ZrcSites.h"

namespace remoteassistancetest {

struct Site {
  std::u16string name;
  std::u16string type = kZrcWindowsComputerType;
  std::u16string identifier = u"";
  uint32_t online = 1;
  uint32_t flag = 1;
  uint32_t state = kZrcSiteStateReady;
};

// A list in the library's layout that lives as long as the object.
class SitesList {
 public:
  explicit SitesList(const std::vector<Site>& sites) {
    for (const Site& site : sites) {
      ZrcSiteRecord record{};
      Fill(record.name, site.name);
      Fill(record.type, site.type);
      Fill(record.identifier, site.identifier);
      record.online = site.online;
      record.flag = site.flag;
      record.state = site.state;
      records_.push_back(record);
    }
    list_.count = static_cast<uint32_t>(records_.size());
    list_.records = records_.data();
  }
  const ZrcSitesList* get() const { return &list_; }

 private:
  static void Fill(char16_t (&field)[kZrcSiteTextUnits], const std::u16string& text) {
    std::copy(text.begin(), text.end(), field);
    field[text.size()] = u'\0';
  }
  std::vector<ZrcSiteRecord> records_;
  ZrcSitesList list_{};
};

// The top-level dialog of this thread whose page has an element of that id; null when none is open.
template <typename Dialog>
Dialog* OpenDialogWith(const char16_t* id) {
  struct Search {
    const char16_t* id;
    Dialog* found;
  } search{id, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(param);
        auto* dialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(window));
        if (dialog != nullptr && dialog->GetElementW(wanted.id).is_valid()) {
          wanted.found = dialog;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class RemoteControlTest : public RemoteAssistanceTest {
 protected:
  RemoteControlTest() {
    InstallLibrary();
    Start();
    Control<ZraClearJournal>(zra::kClearJournalExport)();
  }
  void SetAccount(const std::u16string& uid) const {
    ASSERT_EQ(app_.core->SetPropertyString(settings_keys::kAccountUid, uid.c_str()), 0u);
  }
  // The steps that follow run once the dialog with that element shows.
  template <typename Dialog>
  void WaitForDialogWith(const char16_t* id) {
    steps_.WaitFor([id] { return OpenDialogWith<Dialog>(id) != nullptr; });
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Steps steps_;
};

}  // namespace remoteassistancetest
