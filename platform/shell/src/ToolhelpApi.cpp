/*
 * Lists processes through the toolhelp calls. CreateToolhelp32Snapshot copies the simulated
 * processes, this process and the other live processes of the prefix into a ProcessSnapshot, so
 * the list stays fixed while Process32FirstW and Process32NextW walk it through Step. The live
 * ones come from ChildReaper and from a scan of /proc, where a process counts as one of the prefix
 * when its environment names the same root. The simulated list is shared by the process and
 * guarded by g_mutex.
 */
#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "ChildReaper.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "modules/Modules.h"
#include "shell/Toolhelp.h"
#include "win32/KernelObject.h"

namespace {

std::mutex g_mutex;
std::vector<shell::SimulatedProcess> g_simulated;

// An immutable list with a cursor. The cursor starts at 0, so asking for the next entry before the
// first one yields the first.
class ProcessSnapshot : public win32::KernelObject {
 public:
  explicit ProcessSnapshot(std::vector<shell::SimulatedProcess> processes) : processes_(std::move(processes)) {}

  bool At(size_t index, PROCESSENTRY32W& entry) {
    if (index >= processes_.size()) {
      return false;
    }
    const shell::SimulatedProcess& process = processes_[index];
    entry.cntUsage = 0;
    entry.th32ProcessID = process.processId;
    entry.th32ParentProcessID = process.parentProcessId;
    entry.cntThreads = 1;
    entry.pcPriClassBase = 8;
    // At most 259 characters are copied, which leaves room for the terminator in the 260-character
    // field.
    const size_t length = std::min<size_t>(process.exeFile.size(), 259);
    std::copy_n(process.exeFile.begin(), length, entry.szExeFile);
    entry.szExeFile[length] = u'\0';
    // Moved only on success, so once the end is reached every further step keeps failing until the
    // walk is started again.
    next_ = index + 1;
    return true;
  }
  size_t Next() const { return next_; }

 private:
  std::vector<shell::SimulatedProcess> processes_;
  size_t next_ = 0;
};

std::u16string FileNameOf(const std::u16string& windowsPath) {
  // Without a backslash the search gives npos, and npos + 1 wraps to 0, so the whole text is the
  // name.
  return windowsPath.substr(windowsPath.find_last_of(u'\\') + 1);
}

// Gives an empty string when the file cannot be opened, as when the process has ended or belongs
// to another user. The callers treat that as nothing known.
std::string ReadProcFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string EnvironmentValue(const std::string& environment, const std::string& name) {
  // The equals sign is part of the key, so that a variable whose name merely begins with this name
  // does not match. Entries are separated by NUL characters, and a missing variable gives the same
  // empty result as an empty one.
  const std::string key = name + "=";
  size_t start = 0;
  while (start < environment.size()) {
    const size_t end = environment.find('\0', start);
    const std::string_view entry(environment.data() + start,
                                 (end == std::string::npos ? environment.size() : end) - start);
    if (entry.starts_with(key)) {
      return std::string(entry.substr(key.size()));
    }
    start = end == std::string::npos ? environment.size() : end + 1;
  }
  return {};
}

DWORD ParentOf(const std::string& statText) {
  // The program name stands in parentheses and may itself hold blanks and parentheses, so the
  // fields are counted from the last one. "12 (a) b) S 7" leaves "S 7", which gives parent 7;
  // empty text gives 0.
  const size_t close = statText.rfind(')');
  std::istringstream fields(close == std::string::npos ? std::string() : statText.substr(close + 2));
  std::string state;
  DWORD parent = 0;
  fields >> state >> parent;
  return parent;
}

// The other live processes started into this prefix: this process's own children, then those of other
// processes, which carry the prefix's root and their image path in their environment.
std::vector<shell::SimulatedProcess> ProcessesOfThePrefix() {
  std::vector<shell::SimulatedProcess> found;
  // Starts with this process, which TakeSnapshot adds itself, and gains the children, so that the
  // scan below lists none of them twice.
  std::set<DWORD> known{static_cast<DWORD>(::getpid())};
  for (const auto& child : shell::ChildReaper::Instance().Running()) {
    found.push_back({static_cast<DWORD>(child->Pid()), static_cast<DWORD>(::getpid()), FileNameOf(child->ImagePath()),
                     child->ImagePath()});
    known.insert(static_cast<DWORD>(child->Pid()));
  }
  const std::string root = machine::PrefixRoot().string();
  std::error_code error;
  // The error code overloads end the loop on a failure instead of throwing.
  for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // The digit test must come before the conversion, as std::stoul throws on names such as
    // "self".
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit) || known.contains(std::stoul(name))) {
      continue;
    }
    const std::string environment = ReadProcFile(entry->path().string() + "/environ");
    const std::string image = EnvironmentValue(environment, "ZM_IMAGE_PATH");
    if (image.empty() || EnvironmentValue(environment, "ZM_PREFIX") != root) {
      continue;
    }
    found.push_back({static_cast<DWORD>(std::stoul(name)), ParentOf(ReadProcFile(entry->path().string() + "/stat")),
                     FileNameOf(crt::Utf8ToUtf16(image)), crt::Utf8ToUtf16(image)});
  }
  std::sort(found.begin(), found.end(),
            [](const auto& left, const auto& right) { return left.processId < right.processId; });
  return found;
}

std::vector<shell::SimulatedProcess> TakeSnapshot() {
  std::vector<shell::SimulatedProcess> processes;
  {
    // Held only for the copy, not during the slower scan of /proc.
    std::lock_guard lock(g_mutex);
    processes = g_simulated;
  }
  const std::u16string program = modules::ProgramPath();
  processes.push_back({static_cast<DWORD>(::getpid()), static_cast<DWORD>(::getppid()), FileNameOf(program), program});
  for (auto& process : ProcessesOfThePrefix()) {
    processes.push_back(std::move(process));
  }
  return processes;
}

BOOL Step(HANDLE snapshot, LPPROCESSENTRY32W entry, bool first) {
  auto found = win32::FindHandleAs<ProcessSnapshot>(snapshot);
  if (!found || entry == nullptr || entry->dwSize < sizeof(PROCESSENTRY32W)) {
    // A handle that is no process snapshot is told apart from a bad entry. The caller must set
    // dwSize before each walk, or the entry is refused.
    SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!found->At(first ? 0 : found->Next(), *entry)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace shell {

void SetSimulatedProcesses(std::vector<SimulatedProcess> processes) {
  std::lock_guard lock(g_mutex);
  g_simulated = std::move(processes);
}

std::vector<SimulatedProcess> SimulatedProcesses() {
  std::lock_guard lock(g_mutex);
  return g_simulated;
}

}  // namespace shell

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  // Only process lists are offered: other flags given along with this one are ignored, and so is
  // the process id.
  if ((flags & TH32CS_SNAPPROCESS) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return win32::InsertHandle(std::make_shared<ProcessSnapshot>(TakeSnapshot()));
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return Step(snapshot, entry, true); }

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return Step(snapshot, entry, false); }
