// The remote-assistance library as the program sees it: no transport and no ticket service, only its entry
// points, each call recorded (a password as "***") and answered as the test or the run has set. A session that
// starts runs the script the test set (or the file ZM_ZRA_SCRIPT names) on a thread of its own, reporting to
// the program's notifier; the viewer is a window the test or the run hands over.

#include "suite/zra/ZraExports.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#include "ZraScriptSession.h"
#include "ZraSiteTable.h"
#include "ZrcScriptRun.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "suite/zra/ZRASubClassCallbacks.h"
#include "suite/zra/ZRAWksNotifier.h"
#include "suite/zra/ZRCWksNotifier.h"
#include "suite/zra/ZraTransform.h"

namespace {

// The Win32 values ERROR_INVALID_PARAMETER and ERROR_INSUFFICIENT_BUFFER, as the entry's callers
// expect them.
constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kInsufficientBuffer = 122;
// The viewer's own command codes until a test sets others.
constexpr uint32_t kFullScreenCode = 40215;
constexpr uint32_t kFileTransferCode = 40210;
constexpr uint32_t kCtrlAltDelCode = 40206;

// Everything the entries share, guarded by `lock`. The mutex is not recursive and Record takes it
// too, so an entry copies what it needs, lets go of the lock and only then records or calls into
// the program.
struct LibraryState {
  std::mutex lock;
  std::string journal;
  // The transparent comparison lets ResultOf search with a string_view without building a string.
  std::map<std::string, int32_t, std::less<>> results;
  // Full screen, file transfer, Ctrl+Alt+Del: ZRADllGetCmdCodes and ZRADllSetCmdCodes both rely on
  // this order.
  uint32_t commandCodes[3] = {kFullScreenCode, kFileTransferCode, kCtrlAltDelCode};
  ZraExternalService externalService = nullptr;
  std::string script;
  std::string zrcScript;
  ZRASubClassCallbacks* callbacks = nullptr;
  HWND viewer = nullptr;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

// A run of the program names a file for the record too, so that it outlives the process.
void AppendToJournalFile(const std::string& line) {
  // Opened and closed for each line, so the lines already written do not depend on an orderly
  // exit.
  if (const char* path = std::getenv("ZM_ZRA_JOURNAL"); path != nullptr && *path != '\0') {
    std::ofstream(path, std::ios::app) << line << "\n";
  }
}

// Must not be called with the state's lock held, since it would wait for itself. The file is
// written under the same lock, so lines from the program's threads and from the script thread keep
// one order in both records.
void Record(const std::string& line) {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  state.journal += line + "\n";
  AppendToJournalFile(line);
}

// One session for the whole process. Its destructor at exit aborts and joins a script that is
// still running.
ZraScriptSession& Session() {
  static ZraScriptSession session(&Record);
  return session;
}

ZraSiteTable& Sites() {
  static ZraSiteTable sites;
  return sites;
}

// An unset or empty variable and a file that cannot be opened all give an empty text, which the
// callers take as no script.
std::string ScriptFromFile(const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0') {
    return {};
  }
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A session the program started runs its script, when there is one.
void StartScript(ZraNotifier notifier) {
  std::string script;
  {
    // Only the copy is made under the lock. Start waits for an earlier script to end, and that
    // script may itself be waiting for this lock in Record.
    LibraryState& state = State();
    const std::lock_guard lock(state.lock);
    script = state.script;
  }
  if (script.empty()) {
    script = ScriptFromFile("ZM_ZRA_SCRIPT");
  }
  if (!script.empty()) {
    Session().Start(static_cast<ZRAWksNotifier*>(notifier), script);
  }
}

// A remote-control session runs its script before the start call returns.
void RunZrcScript(ZraNotifier notifier) {
  std::string script;
  {
    LibraryState& state = State();
    const std::lock_guard lock(state.lock);
    script = state.zrcScript;
  }
  if (script.empty()) {
    script = ScriptFromFile("ZM_ZRC_SCRIPT");
  }
  // Run takes the notifier by reference, so null is ruled out here; StartScript leaves that test
  // to the session. The script runs on the calling thread, with the lock released because its
  // steps record too.
  if (notifier != nullptr && !script.empty()) {
    ZrcScriptRun(*static_cast<ZRCWksNotifier*>(notifier), Sites(), &Record).Run(script);
  }
}

// An entry without a set answer gives 0, which for the session entries means started.
int32_t ResultOf(std::string_view name) {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  const auto found = state.results.find(name);
  return found != state.results.end() ? found->second : 0;
}

// Records the call with the answer the entry was set to give, and gives it.
int32_t Answer(std::string_view name, const std::string& arguments) {
  // Callers start their script after this, so the call's own line, such as
  // "ZRADllStartZRCSession(notifier, 1, 0) -> 0", stands before the lines of its script.
  const int32_t result = ResultOf(name);
  Record(crt::FormatA("%s(%s) -> %d", std::string(name).c_str(), arguments.c_str(), result));
  return result;
}

// The quotes keep an empty text, recorded as "", apart from a null pointer, recorded as null.
std::string Text(const char* text) { return text != nullptr ? std::string("\"") + text + "\"" : "null"; }

// The stored form takes four units for each unit of text, plus the terminator: a text of 3 units
// needs a `size` of 13, while 12 gives 122 and leaves `output` untouched. `text` needs no
// terminator, as `length` alone bounds it.
DWORD Transform(LPWSTR output, DWORD size, LPCWSTR text, DWORD length) {
  if (output == nullptr || text == nullptr || size == 0) {
    return kInvalidParameter;
  }
  std::u16string stored = zra::TransformPassword(std::u16string_view(text, length));
  if (stored.size() + 1 > size) {
    std::fill(stored.begin(), stored.end(), u'\0');
    return kInsufficientBuffer;
  }
  std::copy(stored.begin(), stored.end(), output);
  output[stored.size()] = u'\0';
  std::fill(stored.begin(), stored.end(), u'\0');
  return 0;
}

}  // namespace

// Keeps the entries visible to a lookup by name even in a build that hides symbols by default;
// extern "C" keeps their names unmangled, as the constants in namespace zra spell them.
#define ZRA_EXPORT __attribute__((visibility("default")))

extern "C" {

// Keeps the pointer without owning it, whatever the answer, so the object must outlive its use by
// ZRADllStartVNCClientProc. It arrives as void*, so the caller must pass exactly a
// ZRASubClassCallbacks pointer; a pointer to a derived class may have another address.
ZRA_EXPORT int32_t ZRADllInit(int32_t flag, ZraNotifier callbacks, const char* logPath) {
  {
    LibraryState& state = State();
    const std::lock_guard lock(state.lock);
    state.callbacks = static_cast<ZRASubClassCallbacks*>(callbacks);
  }
  return Answer(zra::kInitExport,
                crt::FormatA("%d, %s, %s", flag, callbacks != nullptr ? "callbacks" : "null", Text(logPath).c_str()));
}

ZRA_EXPORT int32_t ZRADllRequestRemoteAssistance(ZraNotifier notifier, int32_t flag, int32_t speed, int32_t reserved) {
  const int32_t result =
      Answer(zra::kRequestRemoteAssistanceExport,
             crt::FormatA("%s, %d, %d, %d", notifier != nullptr ? "notifier" : "null", flag, speed, reserved));
  // Any other answer means that no session started, so the notifier hears nothing. On 0 the call
  // returns while the script may still be running on its own thread.
  if (result == 0) {
    StartScript(notifier);
  }
  return result;
}

ZRA_EXPORT int32_t ZRADllProvideRemoteAssistance(const char* ticket, ZraNotifier notifier, int32_t reserved) {
  const int32_t result =
      Answer(zra::kProvideRemoteAssistanceExport,
             crt::FormatA("%s, %s, %d", Text(ticket).c_str(), notifier != nullptr ? "notifier" : "null", reserved));
  if (result == 0) {
    StartScript(notifier);
  }
  return result;
}

ZRA_EXPORT void ZRADllAbortCurrentSession() {
  // Recorded before the wake-up, so this line precedes whatever the script records after its
  // "await_abort". The call does not wait for the script to end.
  Record("ZRADllAbortCurrentSession()");
  Session().Abort();
}

ZRA_EXPORT void ZRADllShutdown() { Record("ZRADllShutdown()"); }

ZRA_EXPORT void ZRADllGetCmdCodes(uint32_t* fullScreen, uint32_t* fileTransfer, uint32_t* ctrlAltDel) {
  LibraryState& state = State();
  {
    // The scope ends before Record, which takes the same lock. A null output is skipped and the
    // others are still written.
    const std::lock_guard lock(state.lock);
    uint32_t* const outputs[] = {fullScreen, fileTransfer, ctrlAltDel};
    for (size_t index = 0; index < std::size(outputs); ++index) {
      if (outputs[index] != nullptr) {
        *outputs[index] = state.commandCodes[index];
      }
    }
  }
  Record("ZRADllGetCmdCodes()");
}

ZRA_EXPORT void RegisterExternalSrv(ZraExternalService service) {
  {
    LibraryState& state = State();
    const std::lock_guard lock(state.lock);
    state.externalService = service;
  }
  Record(crt::FormatA("RegisterExternalSrv(%s)", service != nullptr ? "service" : "null"));
}

ZRA_EXPORT int32_t ZRADllStartZRCSession(ZraNotifier notifier, int32_t first, int32_t second) {
  const int32_t result = Answer(zra::kStartZrcSessionExport,
                                crt::FormatA("%s, %d, %d", notifier != nullptr ? "notifier" : "null", first, second));
  // Unlike the assistance entries, this returns only after the whole script has run, with the
  // notifier's calls made on the caller's thread.
  if (result == 0) {
    RunZrcScript(notifier);
  }
  return result;
}

ZRA_EXPORT int32_t ZRADllStartZRCSession2(ZraNotifier notifier, const char* first, const char* second,
                                          const char* third, int32_t reserved) {
  return Answer(zra::kStartZrcSession2Export,
                crt::FormatA("%s, %s, %s, %s, %d", notifier != nullptr ? "notifier" : "null", Text(first).c_str(),
                             Text(second).c_str(), Text(third).c_str(), reserved));
}

ZRA_EXPORT DWORD ZRADllTransformString(LPWSTR output, DWORD size, LPCWSTR text, DWORD length) {
  // The record gets only the length and the status, never the text or its stored form.
  const DWORD status = Transform(output, size, text, length);
  Record(crt::FormatA("ZRADllTransformString(***, %u) -> %u", length, status));
  return status;
}

ZRA_EXPORT const ZrcSitesList* ZRADllUpdateWksItemsTableForCurrentSession() {
  // List gives the address of a member of the table, never null, so the count can be read
  // unchecked even when there are no computers.
  const ZrcSitesList* sites = Sites().List();
  Record(crt::FormatA("%s() -> %u sites", zra::kUpdateWksItemsTableExport, sites->count));
  return sites;
}

ZRA_EXPORT void ZRADllSetZRCServerW(LPCWSTR address) {
  Record(crt::FormatA("ZRADllSetZRCServerW(%s)",
                      Text(address != nullptr ? crt::Utf16ToUtf8(address).c_str() : nullptr).c_str()));
}

// The viewer is made on the calling thread and handed to the program's skin before the call returns.
ZRA_EXPORT void ZRADllStartVNCClientProc(uint32_t startValue) {
  Record(crt::FormatA("ZRADllStartVNCClientProc(%u)", startValue));
  // Both are copied out so that the callback runs without the lock and may itself call entries
  // that take it. The skin gets the address of this local copy, which is valid only during the
  // callback.
  ZRASubClassCallbacks* callbacks = nullptr;
  HWND viewer = nullptr;
  {
    LibraryState& state = State();
    const std::lock_guard lock(state.lock);
    callbacks = state.callbacks;
    viewer = state.viewer;
  }
  if (callbacks != nullptr && viewer != nullptr) {
    callbacks->OnViewerCreated(&viewer);
  }
}

// Meant to be called twice: with a null buffer for the size, then with a buffer that large. An
// empty journal needs 1. Lines may be added between the two calls, so an answer above `size` means
// nothing was written and the caller must try again.
ZRA_EXPORT uint32_t ZRADllJournal(char* buffer, uint32_t size) {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  const auto needed = static_cast<uint32_t>(state.journal.size() + 1);
  if (buffer != nullptr && size >= needed) {
    std::memcpy(buffer, state.journal.c_str(), needed);
  }
  return needed;
}

// Clears only the record in memory; a file named by ZM_ZRA_JOURNAL keeps its lines.
ZRA_EXPORT void ZRADllClearJournal() {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  state.journal.clear();
}

ZRA_EXPORT void ZRADllSetResult(const char* exportName, int32_t result) {
  if (exportName == nullptr) {
    return;
  }
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  state.results[exportName] = result;
}

ZRA_EXPORT void ZRADllSetCmdCodes(uint32_t fullScreen, uint32_t fileTransfer, uint32_t ctrlAltDel) {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  state.commandCodes[0] = fullScreen;
  state.commandCodes[1] = fileTransfer;
  state.commandCodes[2] = ctrlAltDel;
}

// Null and empty both bring back the script from the file. A session already running keeps the
// copy it started with.
ZRA_EXPORT void ZRADllSetScript(const char* script) {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  state.script = script != nullptr ? script : "";
}

ZRA_EXPORT void ZRADllSetViewerWindow(HWND viewer) {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  state.viewer = viewer;
}

// A script standing at "await_abort" holds the caller here until another thread aborts the
// session.
ZRA_EXPORT void ZRADllWaitForScript() { Session().Join(); }

ZRA_EXPORT void ZRADllSetZrcScript(const char* script) {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  state.zrcScript = script != nullptr ? script : "";
}

ZRA_EXPORT void ZRADllSetSites(const char* sites) { Sites().Replace(sites != nullptr ? sites : ""); }

ZRA_EXPORT ZraExternalService ZRADllRegisteredExternalSrv() {
  LibraryState& state = State();
  const std::lock_guard lock(state.lock);
  return state.externalService;
}

}  // extern "C"
