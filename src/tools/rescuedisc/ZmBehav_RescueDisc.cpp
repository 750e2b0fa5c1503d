/*
 * Drives the page from two sides: commands start or cancel the task through the core, and Refresh
 * reads the task's state back from the log and shows it on the root element. Refresh runs on
 * attaching, on the two subscribed notifications and on a timer that a successful start sets; a
 * ready page, a successful cancel or a stopped service ends that timer. lastState_ carries the
 * state from one refresh to the next, so an end is told on the change and not on each refresh. The
 * core and log pointers are fetched at each use and tested for null.
 */
#include "tools/rescuedisc/ZmBehav_RescueDisc.h"

#include <algorithm>
#include <array>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "fs/KnownFolders.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/drives/ZmDlg_CreateRescueCD.h"
#include "settings/drives/ZmDlg_CreateRescueUSB.h"
#include "suite/common/SuiteFolders.h"
#include "tools/patchmgmt/ReadTaskSessionRecord.h"
#include "tools/rescuedisc/CheckDeploymentKit.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kRescueDiskTask[] = u"{7F59730D-9215-4C91-B348-50E6E7DB0587}";
constexpr DWORD kTaskGuidSize = 260;
constexpr char16_t kToolkitFolder[] = u"\\Setup\\ZemroPEToolkit";
constexpr DWORD kFetchToolkitMode = 2;
constexpr char16_t kDefaultImageName[] = u"rescue_disc.iso";
constexpr char16_t kImageExtension[] = u".iso";

// Session states: 1 to 3 while the task runs, 4 once cancelled, 5 once done.
constexpr int32_t kStarted = 1;
constexpr int32_t kLastRunning = 3;
constexpr int32_t kCancelled = 4;
constexpr int32_t kDone = 5;

constexpr UINT kDoneString = 61317;
constexpr UINT kCancelledString = 61319;
constexpr UINT kUsbQuestionString = 61332;
constexpr UINT kStoppedString = 61340;

// The zeros matter: state 0 is within the range that Refresh shows as ready.
struct TaskSession {
  int32_t state = 0;
  int32_t progress = 0;
  int64_t stage = 0;
};

bool IsServiceStopped(IZemroCore& core) {
  std::array<BYTE, kStatusRecordSize> record{};
  core.GetStatus(record.data(), kStatusRecordSize);
  DWORD flags = 0;
  // The word is copied byte by byte, since a byte array does not promise the alignment a DWORD
  // needs.
  std::copy_n(record.begin() + kStatusWordOffset, sizeof(flags), reinterpret_cast<BYTE*>(&flags));
  return (flags & kStatusServiceStopped) != 0;
}

TaskSession ReadSession(IZemroLog& log) {
  TaskSession session;
  int64_t unused = 0;
  // The last output is required by the call but has no use on this page.
  ReadTaskSessionRecord(log, kRescueDiskTask, kTaskGuidSize, session.state, session.progress, session.stage, unused);
  return session;
}

const char16_t* StageWord(int64_t stage) {
  switch (stage) {
    case 1:
      return u"toolkit_download";
    case 2:
      return u"toolkit_install";
    case 3:
      return u"updating_vps";
    case 4:
      return u"preparing_image";
    // Covers 0 and any stage beyond 4, so the page has a word for a stage it does not know.
    default:
      return u"creating_rescue_disk";
  }
}

void SetStatus(HELEMENT root, const char16_t* status) { element(root).set_attribute("status", status); }

// An interval of 0 removes the timer with this id.
void StopPolling(HELEMENT root) { element(root).set_timer(0, ZmBehav_RescueDisc::kRefreshTimer); }

void ShowCreating(HELEMENT root, const TaskSession& session) {
  SetStatus(root, u"creating");
  // A page without a `.progress` element still gets its status and stage.
  if (element progress = element(root).find_first(".progress"); progress.is_valid()) {
    progress.set_value(json::value(session.progress));
  }
  element(root).set_attribute("stage", StageWord(session.stage));
  element(root).update();
}

void ShowReady(HELEMENT root) {
  SetStatus(root, u"ready");
  // Puts the stage back, so that the last creation's stage word does not stay on the root.
  element(root).set_attribute("stage", u"init");
  StopPolling(root);
  element(root).update();
}

int ShowMessage(UINT text, UINT type) {
  return ZmHtmMessageBox(htmlui::LanguageString(text).c_str(), type, 0, false, nullptr);
}

bool IsExistingFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // The invalid value has all bits set, the directory bit among them, so it has to be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string DocumentsFolder() {
  std::array<WCHAR, MAX_PATH> folder{};
  return SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder.data()) == S_OK
             ? std::u16string(folder.data())
             : std::u16string();
}

// A path's drive ("D:"), folder (with its last separator), file name and extension (with its dot).
struct PathParts {
  std::u16string drive;
  std::u16string folder;
  std::u16string name;
  std::u16string extension;
};

// Works on the text alone, without touching the disk: "D:\out\disc.iso" gives "D:", "\out\",
// "disc" and ".iso".
PathParts SplitPath(const std::u16string& path) {
  PathParts parts;
  std::u16string rest = path;
  if (rest.size() >= 2 && rest[1] == u':') {
    parts.drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  size_t lastSeparator = std::u16string::npos;
  for (size_t at = 0; at < rest.size(); ++at) {
    lastSeparator = IsSeparator(rest[at]) ? at : lastSeparator;
  }
  const size_t nameStart = lastSeparator == std::u16string::npos ? 0 : lastSeparator + 1;
  parts.folder = rest.substr(0, nameStart);
  const std::u16string file = rest.substr(nameStart);
  // Searched in the file name only, so a dot in a folder name is not taken for an extension.
  // Without a dot, npos makes the whole file the name; ".iso" alone gives an empty name.
  const size_t dot = file.rfind(u'.');
  parts.name = file.substr(0, dot);
  parts.extension = dot == std::u16string::npos ? std::u16string() : file.substr(dot);
  return parts;
}

}  // namespace

ZmBehav_RescueDisc::ZmBehav_RescueDisc(ZmAppContext& context)
    : ZmBehav("ZmBehav_RescueDisc", HANDLE_BEHAVIOR_EVENT | HANDLE_TIMER), context_(context) {}

void ZmBehav_RescueDisc::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kScanProgress, element);
  SubscribeToNotification(AppEvent::kStatusChanged, element);
  // Shows the current state at once instead of waiting for the first notification, so a creation
  // already running appears when the page opens.
  OnChannelNotify(element, AppEvent::kScanProgress);
}

BOOL ZmBehav_RescueDisc::handle_timer(HELEMENT element, TIMER_PARAMS& params) {
  // Other timers on the same element belong to the base class.
  if (params.timerId != kRefreshTimer) {
    return ZmBehav::handle_timer(element, params);
  }
  OnChannelNotify(element, AppEvent::kScanProgress);
  return TRUE;
}

bool ZmBehav_RescueDisc::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name == u"create_usb") {
    CreateOnUsb(element);
  } else if (name == u"create_cd") {
    CreateIsoFile(element);
  } else if (name == u"cancel_create") {
    CancelCreation(element);
  } else {
    // Tells the caller that the command was not one of this page's.
    return false;
  }
  return true;
}

void ZmBehav_RescueDisc::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event == AppEvent::kScanProgress || event == AppEvent::kStatusChanged) {
    Refresh(element);
  }
}

void ZmBehav_RescueDisc::Refresh(HELEMENT root) {
  IZemroCore* core = context_.Core();
  // The null test has to come first, because the status is read through the core.
  if (core == nullptr || IsServiceStopped(*core)) {
    SetStatus(root, u"service_off");
    // Only StartCreation sets the timer again; until then the page is brought up to date by
    // notifications.
    StopPolling(root);
    element(root).update();
    return;
  }
  IZemroLog* log = context_.Log();
  if (log == nullptr) {
    return;
  }
  const TaskSession session = ReadSession(*log);
  // States 1 to 3 show a creation, 0, 4 and 5 a ready page, and any other value leaves the page as
  // it is.
  if (session.state >= kStarted && session.state <= kLastRunning) {
    ShowCreating(root, session);
  } else if (session.state >= 0 && session.state <= kDone) {
    ShowReady(root);
  }
  // The new state is stored before a message is shown, so a refresh that runs while the box is
  // open does not tell the same end again. A page that first meets an already finished task stays
  // silent, as lastState_ goes from 0 to 5.
  const int32_t before = lastState_;
  lastState_ = session.state;
  if (before == kStarted && session.state == kDone) {
    ShowMessage(kDoneString, MB_ICONINFORMATION);
  } else if (before == kStarted && session.state == kCancelled) {
    ShowMessage(kStoppedString, MB_ICONINFORMATION);
  }
}

void ZmBehav_RescueDisc::CreateOnUsb(HELEMENT root) {
  ZmDlg_CreateRescueUSB dialog;
  if (dialog.DoModal() != IDOK) {
    return;
  }
  const std::u16string target = dialog.GetSelectedDriveRoot().GetString();
  // A yes is not enough: an empty drive root starts nothing.
  if (ShowMessage(kUsbQuestionString, MB_YESNO | MB_ICONQUESTION) == IDYES && !target.empty()) {
    StartCreation(kUsbDrive, target, root);
  }
}

void ZmBehav_RescueDisc::CreateIsoFile(HELEMENT root) {
  ZmDlg_CreateRescueCD dialog(context_);
  if (dialog.DoModal() != IDOK) {
    return;
  }
  const std::u16string path = NormalizeIsoPath(dialog.isoPath.GetString());
  if (!path.empty()) {
    StartCreation(kIsoFile, path, root);
  }
}

void ZmBehav_RescueDisc::StartCreation(DWORD kind, const std::u16string& target, HELEMENT root) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return;
  }
  // Besides its answer, this call sets the newer kit's environment variables in this process. With
  // an answer of 0 the core gets mode 0, and with 5 or 1 it gets kFetchToolkitMode along with the
  // folder for the toolkit.
  const DWORD toolkit = CheckDeploymentKit();
  const std::u16string folder = std::u16string(fsGetZemroProgramPath()) + kToolkitFolder;
  // Any result but 0 is a refusal, and the page, the timer and lastState_ stay as they were.
  if (core->CreateRescueDisk(kRescueDiskTask, kind, target.c_str(), toolkit, folder.c_str(),
                             toolkit != 0 ? kFetchToolkitMode : 0) != 0) {
    return;
  }
  // Set here and not left to the next refresh, so a creation that is done before that refresh is
  // still seen as a change from 1 to 5.
  lastState_ = kStarted;
  element(root).set_timer(kRefreshMilliseconds, kRefreshTimer);
  SetStatus(root, u"creating");
  element(root).update();
}

void ZmBehav_RescueDisc::CancelCreation(HELEMENT root) {
  IZemroCore* core = context_.Core();
  // When the core refuses the cancel, the page goes on showing and polling the creation.
  if (core == nullptr || core->CancelRescueDisk(kRescueDiskTask, 0) != 0) {
    return;
  }
  StopPolling(root);
  SetStatus(root, u"ready");
  element(root).update();
  ShowMessage(kCancelledString, MB_OK);
}

std::u16string ZmBehav_RescueDisc::NormalizeIsoPath(const std::u16string& path) {
  std::u16string full = path;
  // The disk decides the meaning: "D:\out" becomes "D:\out\rescue_disc.iso" if that folder exists,
  // and "D:\out.iso" if it does not.
  if (IsExistingFolder(full)) {
    if (full.empty() || full.back() != u'\\') {
      full += u'\\';
    }
    full += kDefaultImageName;
  }
  const PathParts parts = SplitPath(full);
  std::u16string result;
  if (!parts.drive.empty()) {
    // A drive without a folder means the drive's root, so "D:disc.iso" becomes "D:\disc.iso".
    result = parts.drive + (parts.folder.empty() ? std::u16string(u"\\") : parts.folder);
  } else {
    // Only the name and extension survive here; a folder entered without a drive is dropped, so
    // "sub\disc" ends up as "disc.iso" in Documents.
    result = DocumentsFolder() + u"\\";
  }
  // Happens for a path that ends in a separator but names no existing folder, such as "D:\new\",
  // and for a bare ".iso".
  if (parts.name.empty()) {
    return result + kDefaultImageName;
  }
  // An extension that was entered is kept, so "disc.img" is not renamed.
  return result + parts.name + (parts.extension.empty() ? std::u16string(kImageExtension) : parts.extension);
}
