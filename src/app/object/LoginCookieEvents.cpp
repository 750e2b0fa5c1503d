#include "app/object/LoginCookieEvents.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "app/object/ReadCookieJson.h"
#include "webview/CefTask.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

constexpr DWORD kImportWaitMs = 5000;

}  // namespace

std::u16string LoginCookieFile(const std::u16string& appDataFolder, size_t slot) {
  return appDataFolder + u"\\" + kLoginCookieFileNames[slot];
}

LoginCookieImport::~LoginCookieImport() {
  for (HANDLE& event : events_) {
    if (event != nullptr) {
      CloseHandle(std::exchange(event, nullptr));
    }
  }
}

void LoginCookieImport::WaitAndImport() {
  HANDLE waited[kLoginCookieEventCount] = {};
  DWORD count = 0;
  for (HANDLE event : events_) {
    if (event != nullptr) {
      waited[count++] = event;
    }
  }
  if (count != 0) {
    WaitForMultipleObjects(count, waited, TRUE, kImportWaitMs);
  }
  for (size_t slot = 0; slot < kLoginCookieEventCount; ++slot) {
    if (events_[slot] != nullptr) {
      ReadCookieJson(files_[slot].c_str());
      CloseHandle(std::exchange(events_[slot], nullptr));
    }
  }
}

HANDLE LoginCookieEvents::Create(size_t slot) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kLoginCookieEventNames[slot]);
  crt::MutexLock guard(appLock_);
  events_[slot] = event;
  return event;
}

void LoginCookieEvents::Forget(size_t slot) {
  HANDLE event = nullptr;
  {
    crt::MutexLock guard(appLock_);
    event = std::exchange(events_[slot], nullptr);
  }
  if (event != nullptr) {
    CloseHandle(event);
  }
}

bool LoginCookieEvents::HandOver(LoginCookieHandles& events) {
  crt::MutexLock guard(appLock_);
  if (importStarted_ || std::all_of(events_.begin(), events_.end(), [](HANDLE event) { return event == nullptr; })) {
    return false;
  }
  importStarted_ = true;
  events = std::exchange(events_, LoginCookieHandles{});
  return true;
}

bool LoginCookieEvents::ImportStarted() {
  crt::MutexLock guard(appLock_);
  return importStarted_;
}

void LoginCookieEvents::CloseRemaining() {
  LoginCookieHandles remaining{};
  {
    crt::MutexLock guard(appLock_);
    remaining = std::exchange(events_, LoginCookieHandles{});
  }
  for (HANDLE event : remaining) {
    if (event != nullptr) {
      CloseHandle(event);
    }
  }
}

void LoginCookieEvents::ImportFromFiles(const std::u16string& appDataFolder) {
  LoginCookieHandles events{};
  if (!HandOver(events)) {
    return;
  }
  // From here the task owns the events: it closes them when it has read the files, or when it goes unrun.
  auto import = std::make_shared<LoginCookieImport>(
      events, std::array<std::u16string, kLoginCookieEventCount>{LoginCookieFile(appDataFolder, 0),
                                                                 LoginCookieFile(appDataFolder, 1)});
  CefPostTask(TID_IO, CefCreateClosureTask([import] { import->WaitAndImport(); }));
}
