/*
 * Takes one shredding job from the user's click to its result. handle_event routes a button to the
 * start handler of its operation, which asks its questions and calls RunStart; StartShredding then
 * turns the stored settings into an engine call. OnShredProgress records what the engine reports
 * and broadcasts kShredderProgress, which reaches the page through OnChannelNotify and redraws it.
 * The job state, percentage and texts are shared under lock_, and the state is the gate: the start
 * handlers act only on kIdle, so a finished job has to be set back by Refresh, another operation
 * choice or detaching the page.
 */
#include "tools/shredder/ZmBehav_Shredder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/CWaitCursor.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"
#include "tools/shredder/ProtectedShredTargets.h"
#include "tools/shredder/ShredderDrives.h"
#include "tools/shredder/ShredderSettings.h"
#include "win32/Recorders.h"

namespace {

using htmlayout::dom::element;
using shredder::Operation;

// One past the operation codes 0 to 2, so pendingStart_ can hold "nothing to start" without
// clashing with a real operation.
constexpr int32_t kNoStart = 3;
constexpr DWORD kOperationRoom = 128;
constexpr DWORD kFreeSpaceRoom = 32;
constexpr DWORD kFolderRoom = 0x18000;
constexpr DWORD kShredFeature = 5;

constexpr UINT kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr UINT kYesNoWarning = MB_YESNO | MB_ICONEXCLAMATION;

constexpr UINT kAskShredFiles = 61238;
constexpr UINT kAskWipeFreeSpace = 61265;
constexpr UINT kAskShredPartition = 61266;
constexpr UINT kWrongPartitionCode = 61268;
constexpr UINT kProtectedFolders = 61312;
constexpr UINT kOnlyMasterFileTable = 61322;
constexpr UINT kNoPartitionChosen = 61341;
constexpr UINT kNothingToShred = 61343;
constexpr UINT kSolidStateDrives = 61345;
constexpr UINT kNotAdministrator = 484;

// The code of a selector's or the stored operation's text; none for another text.
std::optional<int32_t> OperationCode(std::u16string_view value) {
  if (value == u"shred_files") {
    return 0;
  }
  if (value == u"clean_free_space") {
    return 1;
  }
  if (value == u"shred_partition") {
    return 2;
  }
  return std::nullopt;
}

}  // namespace

// Both references are kept for the life of the behaviour, so the context and the host must outlive
// it. HANDLE_BEHAVIOR_EVENT is the event group that brings button clicks and selection changes to
// handle_event.
ZmBehav_Shredder::ZmBehav_Shredder(ZmAppContext& context, ShredderHost& host)
    : ZmBehav(kShredderBehavior, HANDLE_BEHAVIOR_EVENT), context_(context), host_(host) {}

ZmBehav_Shredder::~ZmBehav_Shredder() = default;

IZemroCore* ZmBehav_Shredder::Core() const { return context_.Core(); }

// Null while no page is attached; the message boxes then get no parent window.
HWND ZmBehav_Shredder::PageWindow() const { return root_.is_valid() ? GetElementRootHwnd(root_) : nullptr; }

// Returns a snapshot: the state can change as soon as the guard is released, so callers that test
// it several times keep a copy.
int32_t ZmBehav_Shredder::JobState() const {
  crt::MutexLock guard(lock_);
  return state_;
}

int32_t ZmBehav_Shredder::PercentDone() const {
  crt::MutexLock guard(lock_);
  return percentDone_;
}

std::u16string ZmBehav_Shredder::ItemText() const {
  crt::MutexLock guard(lock_);
  return itemText_;
}

void ZmBehav_Shredder::SetJobState(int32_t state) {
  crt::MutexLock guard(lock_);
  state_ = state;
}

// An empty argument shows the string as it stands, without passing it through the formatter, so
// only strings with a placeholder should be given an argument.
int ZmBehav_Shredder::Ask(UINT stringId, const std::u16string& argument, UINT type, UINT countDownButton, HWND parent) {
  const std::u16string text = htmlui::LanguageString(stringId);
  return host_.ShowMessage(argument.empty() ? text : crt::FormatW(text.c_str(), argument.c_str()), type,
                           countDownButton, parent);
}

void ZmBehav_Shredder::attached(HELEMENT element) {
  if (IZemroCore* core = Core()) {
    const std::u16string chosen = shredder::ReadTextSetting(*core, u"SelectedOperation", kOperationRoom);
    // An unknown or empty stored text leaves operation_ as it was, which is 0, shred files, for a
    // new behaviour.
    if (const std::optional<int32_t> code = OperationCode(chosen)) {
      operation_ = *code;
    }
  }
  // UpdateView and OnChannelNotify both do nothing useful without a valid root_, so it is set
  // before either is called.
  root_ = element;
  UpdateView();
  SubscribeToNotification(AppEvent::kShredderProgress, element);
  // Called by hand once, because no notification may be due: an idle page gets its drive lists
  // filled here, and a page reopened during a job shows the current progress.
  OnChannelNotify(element, AppEvent::kShredderProgress);
}

void ZmBehav_Shredder::detached(HELEMENT element) {
  {
    crt::MutexLock guard(lock_);
    // A running job survives the page, so its state is kept and the next attach picks it up. A
    // finished result is dropped, and the page reopens ready to start.
    if (state_ != kRunning) {
      state_ = kIdle;
    }
  }
  ZmBehav::detached(element);
  // Cleared only for the element that is the current root, so detaching another element does not
  // cut off the page in use.
  if (root_ == htmlayout::dom::element(element)) {
    root_ = htmlayout::dom::element();
  }
}

void ZmBehav_Shredder::OnChannelNotify(HELEMENT, AppEvent event) {
  // FillDriveLists dereferences the engine without a check of its own, so this test has to stay
  // ahead of the switch.
  if (Core() == nullptr || !root_.is_valid() || event != AppEvent::kShredderProgress) {
    return;
  }
  const int32_t state = JobState();
  // Empties the visible list to match the stored PathsList, which OnShredProgress clears after a
  // successful file job. After a failure or a cancel the paths stay for another try.
  if (operation_ == static_cast<int32_t>(Operation::kFiles) && state == kSucceeded) {
    if (element list = FindDescendantById(root_, u"shredder_paths_list"); list.is_valid()) {
      list.set_value(json::value(std::u16string_view()));
      list.update();
      element(root_).update();
    }
  }
  switch (state) {
    // Progress only refreshes the bar and texts; the panels were already switched by the
    // UpdateView call in RunStart.
    case kRunning:
      ShowProgress();
      break;
    case kFailed:
    case kSucceeded:
    case kCancelled:
      UpdateView();
      break;
    // Idle: FillDriveLists must come first, since it collects the partitions_ that
    // FillPartitionList shows.
    default:
      FillDriveLists(root_);
      FillPartitionList(root_);
      break;
  }
}

bool ZmBehav_Shredder::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  // Reported as handled with no action here; the job is started and stopped by the button clicks
  // in handle_event.
  if (name == u"start" || name == u"stop" || name == u"pause_resume") {
    return true;
  }
  if (name == u"browse") {
    Browse(element, target);
    return true;
  }
  if (name == u"refresh") {
    Refresh(element, target);
    return true;
  }
  return false;
}

BOOL ZmBehav_Shredder::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  // The HANDLED bit selects the notification that arrives after the selector itself has processed
  // the change, so its value is already the new one.
  if (event.cmd == (SELECT_SELECTION_CHANGED | HANDLED)) {
    htmlayout::dom::element widget(event.heTarget);
    // The event may come from a part inside the selector, such as an option, so the search climbs
    // to the enclosing widget before its id is compared.
    if (widget.is_valid() && !widget.test(u"widget")) {
      widget = widget.find_nearest_parent(u"widget");
    }
    // Only a mouse click closes the popup; a selection changed by other means, such as the
    // keyboard, leaves it open.
    if (event.reason == BY_MOUSE_CLICK) {
      htmlayout::dom::element(element).hide_popup();
    }
    if (widget.is_valid() && widget.test(u"#header_shred_combo")) {
      OnOperationChosen(widget);
      return TRUE;
    }
  } else if (event.cmd == BUTTON_CLICK && event.heTarget != nullptr) {
    const htmlayout::dom::element clicked(event.heTarget);
    if (clicked.test(u"#shred_start_freespace")) {
      OnStartFreeSpace();
    } else if (clicked.test(u"#shred_start_files")) {
      OnStartFiles();
    } else if (clicked.test(u"#shred_start_partition")) {
      OnStartPartition();
    } else if (clicked.test(u"#shred_stop")) {
      OnStop();
    }
  }
  return ZmBehav::handle_event(element, event);
}

void ZmBehav_Shredder::OnOperationChosen(HELEMENT target) {
  const htmlayout::dom::element widget(target);
  const std::u16string value = widget.get_value().get_string();
  if (root_.is_valid()) {
    // The attribute carries the selector's raw text, even one that OperationCode does not know and
    // that falls back to 0 below.
    htmlayout::dom::element(root_).set_attribute("status", value.c_str());
  }
  const int32_t code = OperationCode(value).value_or(0);
  // Choosing the same operation again matters only after a job has ended: it clears the result and
  // returns to the options. UpdateView disables this selector while a job runs.
  if (code != operation_ || JobState() != kIdle) {
    operation_ = code;
    SetJobState(kIdle);
    const CWaitCursor wait;
    UpdateView();
  }
}

void ZmBehav_Shredder::OnStartFreeSpace() {
  IZemroCore* core = Core();
  if (core == nullptr || JobState() != kIdle) {
    return;
  }
  pendingStart_ = kNoStart;
  const int32_t freeSpace = shredder::ReadIntSetting(*core, u"CleanFreeSpace", 1);
  const int32_t masterFileTable = shredder::ReadIntSetting(*core, u"CleanMFT", 1);
  const HWND parent = PageWindow();
  // The extra question comes up only when the file table is to be cleaned but the free space is
  // not. With CleanMFT 1 and CleanFreeSpace 0 it is asked, and anything but OK ends here; with
  // both at 1 the condition is already true and the box is skipped.
  if (masterFileTable == 0 || freeSpace != 0 ||
      Ask(kOnlyMasterFileTable, {}, MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL, parent) == IDOK) {
    if (Ask(kAskWipeFreeSpace, {}, kYesNoQuestion, IDYES, parent) == IDYES) {
      pendingStart_ = static_cast<int32_t>(Operation::kFreeSpace);
    }
  }
  if (pendingStart_ != kNoStart) {
    RunStart(static_cast<int32_t>(Operation::kFreeSpace), {});
  }
}

void ZmBehav_Shredder::OnStartFiles() {
  IZemroCore* core = Core();
  if (core == nullptr || JobState() != kIdle) {
    return;
  }
  pendingStart_ = kNoStart;
  std::u16string paths;
  if (shredder::ReadPathsList(*core, paths) != ERROR_SUCCESS) {
    return;
  }
  // The drives are classified once, and the trimmed letters found here go on to the engine through
  // RunStart.
  const shredder::PathDrives drives = shredder::ClassifyPathDrives(paths);
  if (!ConfirmSolidStateDrives(drives.solidState, drives.trim)) {
    return;
  }
  // The question names the protected folders found among the paths; with none found it is skipped,
  // and any answer but Yes abandons the start.
  if (const std::u16string folders = ProtectedShredTargets(paths);
      !folders.empty() && Ask(kProtectedFolders, folders, kYesNoWarning, IDYES, nullptr) != IDYES) {
    return;
  }
  pendingStart_ = static_cast<int32_t>(Operation::kFiles);
  // An empty list passes the two checks above without a question, so it is caught here, before the
  // final confirmation.
  if (paths.empty()) {
    Ask(kNothingToShred, {}, MB_OK | MB_ICONINFORMATION, IDOK, PageWindow());
    pendingStart_ = kNoStart;
  }
  if (pendingStart_ != kNoStart && Ask(kAskShredFiles, {}, kYesNoQuestion, IDYES, PageWindow()) == IDYES) {
    RunStart(static_cast<int32_t>(Operation::kFiles), drives.trim);
  }
}

void ZmBehav_Shredder::OnStartPartition() {
  IZemroCore* core = Core();
  if (core == nullptr || JobState() != kIdle) {
    return;
  }
  if (!context_.Util().IsAdmin(0)) {
    Ask(kNotAdministrator, {}, MB_OK | MB_ICONINFORMATION, IDOK, nullptr);
    return;
  }
  pendingStart_ = kNoStart;
  int32_t letter = 0;
  // The setting holds the drive letter's character code, 68 for D, as FillDriveLists writes it. A
  // read failure and a 0 both count as no partition chosen.
  if (kdw::settings::GetProperty(shredder::SettingUrl(u"PartitionPath").c_str(), &letter) != ERROR_SUCCESS ||
      letter == 0) {
    Ask(kNoPartitionChosen, {}, MB_OK | MB_ICONINFORMATION, IDOK, PageWindow());
    return;
  }
  int32_t typedRight = 0;
  // Two separate outcomes: closing the dialog without OK ends silently, while OK with a wrong code
  // gets a message. Only typedRight equal to 1 leads on to the last question.
  if (host_.ConfirmPartitionCode(PageWindow(), typedRight) != IDOK) {
    return;
  }
  if (typedRight != 1) {
    Ask(kWrongPartitionCode, {}, MB_OK | MB_ICONINFORMATION, IDOK, PageWindow());
    return;
  }
  const std::u16string question = crt::FormatW(htmlui::LanguageString(kAskShredPartition).c_str(), letter);
  if (host_.ShowMessage(question, kYesNoQuestion, IDNO, PageWindow()) == IDYES) {
    pendingStart_ = static_cast<int32_t>(Operation::kPartition);
    RunStart(static_cast<int32_t>(Operation::kPartition), {});
  }
}

void ZmBehav_Shredder::RunStart(int32_t operation, const std::u16string& trimLetters) {
  // Set before the engine is called, so the page already shows the running panel and progress
  // reported during the call finds the right state. A refused start then turns into kFailed, shown
  // like a job that failed later.
  SetJobState(kRunning);
  UpdateView();
  if (StartShredding(operation, trimLetters) != ERROR_SUCCESS) {
    SetJobState(kFailed);
    UpdateView();
  }
}

void ZmBehav_Shredder::OnStop() {
  if (JobState() != kRunning) {
    return;
  }
  SetJobState(kCancelled);
  {
    const CWaitCursor wait;
    CancelShredding();
  }
  {
    // RunStart does not reset these, so they are cleared here for the next job, as OnShredProgress
    // does when a job ends.
    crt::MutexLock guard(lock_);
    percentDone_ = 0;
    itemText_.clear();
    actionText_.clear();
  }
  UpdateView();
}

bool ZmBehav_Shredder::ConfirmSolidStateDrives(const std::u16string& solidState, const std::u16string& trimLetters) {
  // Solid-state drives "EF" with "F" trimmed leave only E, and the warning names it as "E:\". When
  // each one is trimmed the text is empty and the job goes on without a question.
  const std::u16string drives = shredder::UntrimmedSolidStateDrives({solidState, trimLetters});
  return drives.empty() || Ask(kSolidStateDrives, drives, kYesNoWarning, IDYES, nullptr) == IDYES;
}

DWORD ZmBehav_Shredder::StartShredding(int32_t operation, const std::u16string& trimLetters) {
  IZemroCore* core = Core();
  // The range is checked before the cast, so the switch below sees only the three known
  // operations.
  if (core == nullptr || operation < 0 || operation > 2) {
    return ERROR_NOT_READY;
  }
  const Operation chosen = static_cast<Operation>(operation);
  const shredder::PassChoice passes = shredder::ChoosePasses(*core, chosen);
  switch (chosen) {
    case Operation::kFiles: {
      std::u16string paths;
      const DWORD read = shredder::ReadPathsList(*core, paths);
      if (read != ERROR_SUCCESS) {
        return read;
      }
      // Usage is reported once the inputs have been read, so a start that stops on a missing list
      // or drive is not counted; a refusal by the engine still is.
      core->ReportFeatureUsage(kShredFeature, nullptr, 0);
      return core->ShredFiles(paths.c_str(), passes.algorithm, passes.passes, trimLetters.c_str());
    }
    case Operation::kFreeSpace: {
      const std::u16string root = shredder::StoredDriveRoot(*core, u"FreespacePath");
      if (root.empty()) {
        return ERROR_NOT_READY;
      }
      // A part whose setting cannot be read counts as 1, switched on, the same default
      // OnStartFreeSpace uses for its question.
      const auto part = [&](std::u16string_view key) {
        return static_cast<DWORD>(shredder::ReadIntSetting(*core, key, 1));
      };
      const DWORD freeSpace = part(u"CleanFreeSpace");
      const DWORD clusterTips = part(u"CleanClusterTips");
      const DWORD masterFileTable = part(u"CleanMFT");
      const DWORD fat = part(u"CleanFAT");
      core->ReportFeatureUsage(kShredFeature, nullptr, 0);
      return core->ShredFreeSpace(root.c_str(), passes.algorithm, passes.passes, freeSpace, clusterTips,
                                  masterFileTable, fat);
    }
    case Operation::kPartition: {
      const std::u16string root = shredder::StoredDriveRoot(*core, u"PartitionPath");
      if (root.empty()) {
        return ERROR_NOT_READY;
      }
      core->ReportFeatureUsage(kShredFeature, nullptr, 0);
      return core->ShredPartition(root.c_str(), passes.algorithm, passes.passes);
    }
  }
  return ERROR_NOT_READY;
}

void ZmBehav_Shredder::Start() {}

void ZmBehav_Shredder::Stop() {}

void ZmBehav_Shredder::PauseResume() {}

void ZmBehav_Shredder::Browse(HELEMENT root, HELEMENT) {
  const htmlayout::dom::element page(root);
  if (!page.is_valid() || !page.parent().is_valid()) {
    return;
  }
  // Allocated on the heap, since 0x18000 UTF-16 characters take 192 KB.
  std::u16string buffer(kFolderRoom, u'\0');
  if (host_.SelectFolder(buffer.data(), kFolderRoom) != 0) {
    return;
  }
  buffer.resize(buffer.find(u'\0'));
  htmlayout::dom::element list = FindDescendantById(root, u"shredder_paths_list");
  if (!list.is_valid()) {
    return;
  }
  // Setting the value only changes the element; SaveBoundValue then writes it to the bound
  // setting, from which the start handlers read the paths.
  list.set_value(json::value(std::u16string_view(buffer)));
  if (ZmHtm_Base* window = GetHtmWindowOfElement(root)) {
    window->SaveBoundValue(list, 0);
  }
}

void ZmBehav_Shredder::Refresh(HELEMENT, HELEMENT) {
  // Drops the result of the last job: UpdateView shows the option panel again and enables the
  // start button.
  SetJobState(kIdle);
  UpdateView();
}

void ZmBehav_Shredder::CancelShredding() {
  const CWaitCursor wait;
  pendingStart_ = kNoStart;
  if (IZemroCore* core = Core()) {
    core->CancelShredding();
  }
}

void ZmBehav_Shredder::OnShredProgress(int32_t kind, int32_t value, LPCWSTR text) {
  // Looked up before lock_ is taken, to keep the resource lookup out of the guarded section. The
  // text is used only for kItem, where the value is the string id of the current action.
  const std::u16string action = htmlui::LanguageString(static_cast<UINT>(value));
  bool clearPaths = false;
  {
    crt::MutexLock guard(lock_);
    switch (kind) {
      case kItem:
        itemText_ = text != nullptr ? text : u"";
        actionText_ = action;
        break;
      case kPercent:
        // Held to 0 to 99, so a reported 100 shows as 99 and completion is told by kEnded alone.
        percentDone_ = std::clamp(value, 0, 99);
        break;
      case kEnded:
        // For kEnded the value is a success flag: zero means failed, anything else succeeded.
        state_ = value != 0 ? kSucceeded : kFailed;
        clearPaths = value != 0 && operation_ == static_cast<int32_t>(Operation::kFiles);
        percentDone_ = 0;
        itemText_.clear();
        actionText_.clear();
        break;
      default:
        break;
    }
  }
  // Written after the lock is released and before the broadcast, so the stored list is already
  // empty when the page reacts.
  if (clearPaths && Core() != nullptr) {
    shredder::WriteTextSetting(*Core(), u"PathsList", u"");
  }
  context_.BroadcastNotification(AppEvent::kShredderProgress, 0);
}
