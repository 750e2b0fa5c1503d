/*
 * Sets up what the taskbar tests run on: packed resource libraries copied under the engine prefix
 * and loaded, the taskbar behaviour linked to the app, and stand-alone windows that appear to
 * belong to other processes. A test opens the bar first, makes program windows, sends the bar
 * desktop events about them, then reads the resulting items from the bar's page. The event and
 * page helpers use the bar pointer unchecked, so they need an opened bar. Two further helpers
 * install the browser and its component list on disk, and a journal file tells which programs
 * started.
 */
#include "SnxTaskbarFixture.h"

#include <fstream>
#include <thread>
#include <utility>

#include "crt/Utf.h"
#include "htmlui/resources/UiResourceModules.h"
#include "registry/Registry.h"
#include "sandbox/securedesktop/TaskbarItems.h"
#include "shell/Toolhelp.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace snxtaskbartest {

namespace fs = std::filesystem;
using htmlayout::dom::element;

SnxTaskbarTest::SnxTaskbarTest() {
  driver_.AnswerAlways(sandbox::kSnxGetFadeEffect, {0, 0, 0, 0});
  const fs::path packed(ZM_PACKED_PROGRAM_FOLDER);
  const fs::path program = prefix_.ProgramFolder();
  // copy_file creates no parent folders and throws when its target exists, so the language folder
  // comes first and the prefix must not hold these files yet.
  fs::create_directories(program / "1033");
  fs::copy_file(packed / "CommonRes.dll", program / "CommonRes.dll");
  fs::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
  htmlui::ResourceModules().common.Load(u"CommonRes.dll");
  htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
  app_.core = &engine_.Core();
  auto behavior = std::make_unique<sandbox::ZmBehav_SnxTaskBar>(app_, host_);
  // The app owns the behaviour after the move below, so the borrowed pointer has to be taken
  // first.
  behavior_ = behavior.get();
  app_.LinkGlobalBehavior(std::move(behavior));
}

SnxTaskbarTest::~SnxTaskbarTest() {
  // Null when a test never opened the bar.
  if (taskbar_ != nullptr) {
    taskbar_->DestroyWindows();
  }
  Zm5_Taskbar::DeleteInstance();
  // Each attribution refers to a window, so it is dropped while that window still exists.
  attributions_.clear();
  for (const HWND window : windows_) {
    DestroyWindow(window);
  }
  shell::SetSimulatedProcesses({});
  // Served, not dropped: a window still shown (the start menu) keeps asking to be painted until it is.
  win32::testing::DispatchPending();
  htmlui::ResourceModules().common.Free();
  htmlui::ResourceModules().language.Free();
}

void SnxTaskbarTest::OpenTaskbar() {
  taskbar_ = Zm5_Taskbar::GetInstance();
  // A fatal assertion returns only from this function, and the caller carries on with taskbar_
  // already set.
  ASSERT_EQ(taskbar_->CreateWindows(), 0);
  ASSERT_NE(taskbar_->BarWindow(), nullptr);
  win32::testing::DispatchPending();
}

HWND SnxTaskbarTest::ProgramWindow(const Program& program, const char16_t* title) {
  // The process table is handed over whole each time, so earlier programs are listed again with
  // the new one. Two windows of process 501 give two entries with id 501.
  programs_.push_back(program);
  std::vector<shell::SimulatedProcess> processes;
  for (const Program& known : programs_) {
    processes.emplace_back(known.processId, 0, u"program.exe", known.path);
  }
  shell::SetSimulatedProcesses(processes);
  const HWND window = CreateWindowExW(0, u"Static", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
  windows_.push_back(window);
  // The window really belongs to this test's process; the attribution needs its handle, so it can
  // only follow the creation.
  attributions_.push_back(std::make_unique<win32::ScopedWindowProcess>(window, program.processId));
  return window;
}

LRESULT SnxTaskbarTest::Event(WPARAM code, HWND window) {
  return SendMessageW(taskbar_->BarWindow(), WM_APP, code, reinterpret_cast<LPARAM>(window));
}

element SnxTaskbarTest::Root() const { return taskbar_->GetRootElement(); }

std::vector<element> SnxTaskbarTest::Items() const { return sandbox::ProgramItems(Root()); }

element SnxTaskbarTest::ItemOf(HWND window) const { return sandbox::FindItemByWindow(Root(), window); }

element SnxTaskbarTest::ItemByPath(const std::u16string& path) const { return sandbox::FindItemByPath(Root(), path); }

std::u16string SnxTaskbarTest::Attribute(const element& element, const char* name) {
  // The two marker texts keep a missing element and a missing attribute apart from an attribute
  // that is present but empty.
  if (!element.is_valid()) {
    return u"<no element>";
  }
  const char16_t* value = element.get_attribute(name);
  return value != nullptr ? value : u"<absent>";
}

std::u16string SnxTaskbarTest::Handle(HWND window) { return sandbox::WindowHandleText(window); }

void SnxTaskbarTest::InstallSafeBrowser() const {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string folder = std::u16string(kProgramFolder) + u"\\";
  const std::u16string setup = std::u16string(kProgramFolder) + u"\\setup";
  for (const auto& [name, value] : {std::pair{u"ProgramFolder", folder}, std::pair{u"SetupFolder", setup}}) {
    // REG_SZ data is counted in bytes with its terminator: the program folder with its trailing
    // backslash has 38 characters, which makes (38 + 1) * 2 = 78 bytes.
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
  }
  RegCloseKey(key);
  const fs::path browser = prefix_.ProgramFolder() / "sdmoor" / "SandmoorBrowser.exe";
  fs::create_directories(browser.parent_path());
  fs::copy_file(ZM_SAFE_BROWSER, browser, fs::copy_options::overwrite_existing);
  fs::create_directories(JournalFile().parent_path());
  // Opening for append creates an absent journal and keeps the lines of an existing one.
  std::ofstream(JournalFile(), std::ios::app).flush();
}

void SnxTaskbarTest::InstallComponents(const char* component) const {
  fs::create_directories(prefix_.ProgramFolder() / "setup");
  // Truncating drops what an earlier call wrote, so just the last component given stays listed.
  std::ofstream ini(prefix_.ProgramFolder() / "setup" / "setup.ini", std::ios::trunc);
  ini << "[product.groups]\r\n" << component << "=1\r\n";
}

fs::path SnxTaskbarTest::JournalFile() const {
  return prefix_.Root() / "drive_c" / "ProgramData" / "ZEMRO Software" / "Zemro" / "enginesim" / "journal.txt";
}

std::vector<std::string> SnxTaskbarTest::StartedPrograms(size_t count) const {
  std::vector<std::string> started;
  // The children write their line as they start; this waits for processes, not for time.
  while (started.size() < count) {
    // Each pass reads the journal again from its start, so the list is emptied to avoid counting
    // lines twice. The loop ends only when `count` lines are there; it may return more, and a
    // count of 0 returns at once.
    started.clear();
    std::ifstream journal(JournalFile());
    for (std::string line; std::getline(journal, line);) {
      if (line.rfind("SandmoorBrowser ", 0) == 0) {
        started.push_back(line);
      }
    }
    std::this_thread::yield();
  }
  return started;
}

}  // namespace snxtaskbartest
