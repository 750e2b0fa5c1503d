#include "suite/log/LogModule.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/WindowsPath.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"

namespace kdw::log {
namespace {

constexpr DWORD kHighestImportantLevel = 3;

std::string LinePrefix(DWORD level) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return crt::FormatA("%04u-%02u-%02u %02u:%02u:%02u.%03u %lu %lu %lu ", now.wYear, now.wMonth, now.wDay, now.wHour,
                      now.wMinute, now.wSecond, now.wMilliseconds, GetCurrentProcessId(), GetCurrentThreadId(), level);
}

machine::UniqueFd OpenForAppending(const std::string& path) {
  return machine::UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
}

void LogExit(const char* line) { detail::AcquireLogModule()->Write(1, line); }

}  // namespace

DWORD LogModule::SetupFile(std::u16string_view windowsPath, uint64_t maxBytes, bool importantOnly) {
  std::filesystem::path host;
  const DWORD mapped = machine::MapWindowsPath(windowsPath, host);
  if (mapped != ERROR_SUCCESS) {
    return mapped;
  }
  std::error_code error;
  std::filesystem::create_directories(host.parent_path(), error);
  machine::UniqueFd file = OpenForAppending(host.string());
  if (!file.IsValid()) {
    return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
  }
  {
    std::lock_guard lock(mutex_);
    path_ = host.string();
    file_ = std::move(file);
    maxBytes_ = maxBytes;
    importantOnly_ = importantOnly;
  }
  win32::SetExitLogger(&LogExit);
  return ERROR_SUCCESS;
}

void LogModule::SetMaximumLevel(DWORD level) {
  std::lock_guard lock(mutex_);
  maximumLevel_ = level;
}

bool LogModule::Keeps(DWORD level) const {
  return !path_.empty() && level <= maximumLevel_ && (!importantOnly_ || level <= kHighestImportantLevel);
}

void LogModule::Write(DWORD level, std::string_view text) {
  std::string line = LinePrefix(level);
  line.append(text);
  line += '\n';
  std::lock_guard lock(mutex_);
  if (!Keeps(level) || !MakeRoomFor(line.size())) {
    return;
  }
  // One write per line keeps lines whole when several processes append to one file.
  static_cast<void>(::write(file_.Get(), line.data(), line.size()));
}

// A line that cannot be kept within the maximum is dropped rather than written past it: the moved-aside
// file is never written to again, and a fresh file that could not be made is tried again with the next line.
bool LogModule::MakeRoomFor(size_t bytes) {
  if (!file_.IsValid()) {
    file_ = OpenForAppending(path_);
  }
  if (!file_.IsValid() || !WouldPassMaximum(bytes)) {
    return file_.IsValid();
  }
  if (::rename(path_.c_str(), (path_ + ".old").c_str()) != 0) {
    return false;
  }
  file_ = OpenForAppending(path_);
  return file_.IsValid();
}

// An empty file takes any line, so a line longer than the maximum is still logged once.
bool LogModule::WouldPassMaximum(size_t bytes) const {
  struct stat status {};
  return maxBytes_ != 0 && ::fstat(file_.Get(), &status) == 0 && status.st_size != 0 &&
         static_cast<uint64_t>(status.st_size) + bytes > maxBytes_;
}

namespace detail {

std::shared_ptr<LogModule> AcquireLogModule() {
  // Never destroyed: threads and the exit logger may still write while the process ends.
  static const auto* module = new std::shared_ptr<LogModule>(std::make_shared<LogModule>());
  return *module;
}

}  // namespace detail
}  // namespace kdw::log

DWORD logInit(DWORD, DWORD level) {
  kdw::log::detail::AcquireLogModule()->SetMaximumLevel(level);
  return ERROR_SUCCESS;
}
