/*
 * Turns a LaunchRequest into a running child by way of posix_spawn. Launch first resolves the
 * Windows path of the program to an executable host file, then prepares the working directory,
 * arguments and environment, spawns, and registers the child with the ChildReaper before
 * announcing it through com::RaiseProcessCreation. The child learns its prefix, image, command
 * line, desktop and elevation from ZM_ variables, which are rebuilt for each launch. Errors come
 * back as Windows codes beside a null pointer.
 */
#include "ProcessLauncher.h"

#include <cstring>

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildReaper.h"
#include "com/Wbem.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Directories.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "win32/UserDesktops.h"

extern char** environ;

namespace shell {
namespace {

struct FileActions {
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
  // The destructor frees what the actions hold, so a copy would free it twice.
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t actions;
};

bool IsMachineVariable(const char* entry) {
  // The equals sign is part of each name, so a variable that merely begins alike, such as
  // ZM_PREFIX_OLD=, is kept.
  for (const char* name : {"ZM_PREFIX=", "ZM_IMAGE_PATH=", "ZM_COMMAND_LINE=", "ZM_DESKTOP=", "ZM_ELEVATED="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) {
      return true;
    }
  }
  return false;
}

// This process's environment with the machine's own variables set for the child: its image, its command line as
// written, its desktop and whether it runs elevated (never inherited).
std::vector<std::string> ChildEnvironment(const std::u16string& imagePath, const LaunchRequest& request) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!IsMachineVariable(*entry)) {
      variables.emplace_back(*entry);
    }
  }
  variables.push_back("ZM_PREFIX=" + machine::PrefixRoot().string());
  variables.push_back("ZM_IMAGE_PATH=" + crt::Utf16ToUtf8(imagePath));
  variables.push_back("ZM_COMMAND_LINE=" + crt::Utf16ToUtf8(request.commandLine));
  // An empty desktop falls back to the calling thread's, so this has to run on the thread that
  // asked for the launch.
  const std::u16string desktop = request.desktop.empty() ? win32::ThreadDesktopName() : request.desktop;
  variables.push_back("ZM_DESKTOP=" + crt::Utf16ToUtf8(desktop));
  if (request.elevated) {
    variables.emplace_back("ZM_ELEVATED=1");
  }
  return variables;
}

// The pointers borrow the strings' buffers: `texts` must outlive them and stay unchanged. The
// closing null ends the array, as posix_spawn expects of argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

DWORD ResolveProgram(const std::u16string& program, std::u16string& imagePath, std::filesystem::path& host) {
  if (const DWORD error = machine::NormalizeWindowsPath(program, imagePath); error != ERROR_SUCCESS) {
    return error;
  }
  if (const DWORD error = machine::MapWindowsPath(imagePath, host); error != ERROR_SUCCESS) {
    return error;
  }
  struct stat status {};
  if (::stat(host.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
    return ERROR_FILE_NOT_FOUND;
  }
  // A file without its owner's execute bit counts as access denied, not as missing.
  return (status.st_mode & S_IXUSR) != 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace

std::shared_ptr<ProcessObject> Launch(const LaunchRequest& request, DWORD& error) {
  std::u16string imagePath;
  std::filesystem::path host;
  error = ResolveProgram(request.program, imagePath, host);
  if (error != ERROR_SUCCESS) {
    return nullptr;
  }
  FileActions files;
  if (!request.directory.empty()) {
    std::filesystem::path directory;
    error = machine::MapWindowsPath(request.directory, directory);
    if (error != ERROR_SUCCESS || !std::filesystem::is_directory(directory)) {
      error = error != ERROR_SUCCESS ? error : ERROR_DIRECTORY;
      return nullptr;
    }
    // The change of directory happens in the child, so this process and its other threads keep
    // theirs.
    posix_spawn_file_actions_addchdir_np(&files.actions, directory.c_str());
  }
  std::vector<std::string> argumentTexts{host.string()};
  for (const std::u16string& argument : request.arguments) {
    argumentTexts.push_back(crt::Utf16ToUtf8(argument));
  }
  std::vector<std::string> environmentTexts = ChildEnvironment(imagePath, request);
  std::vector<char*> arguments = Pointers(argumentTexts);
  std::vector<char*> environment = Pointers(environmentTexts);
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno; whichever it is, the caller
  // sees access denied.
  if (posix_spawn(&pid, host.c_str(), &files.actions, nullptr, arguments.data(), environment.data()) != 0) {
    error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  auto process = std::make_shared<ProcessObject>(pid, imagePath);
  ChildReaper::Instance().Watch(process);
  // The event carries the bare file name: in C:\Tools\a.exe the last backslash is at 8, so the
  // text from 9 on is a.exe. Without a backslash, npos + 1 wraps to 0 and the whole path is used.
  com::RaiseProcessCreation(std::u16string_view(imagePath).substr(imagePath.find_last_of(u'\\') + 1));
  return process;
}

}  // namespace shell
