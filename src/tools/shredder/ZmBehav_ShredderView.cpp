// What the shredder page shows: the drive selectors, and the panels and buttons of the operation and job state.

#include <array>
#include <string>
#include <vector>

#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "fs/Drives.h"
#include "fs/Files.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/base/Base.h"
#include "suite/common/SuiteFolders.h"
#include "tools/shredder/ShredderDrives.h"
#include "tools/shredder/ShredderSettings.h"
#include "tools/shredder/ZmBehav_Shredder.h"
#include "win32/KernelObject.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kRemovableSuffix = 61290;
constexpr UINT kSystemSuffix = 61288;
constexpr UINT kBootSuffix = 61289;
constexpr UINT kSucceededText = 61236;
constexpr UINT kFailedText = 61237;
constexpr UINT kLogText = 61291;
constexpr UINT kNoPartitionText = 61342;
constexpr UINT kCancelledText = 30010;
constexpr int kSharedStringRoom = 256;
constexpr DWORD kLogPathRoom = 260;

// Both tables are indexed by the operation code, so their order must stay files, free space,
// partition, as in OperationCode.
constexpr const char16_t* kPanelNames[] = {u"files", u"freespace", u"partition"};
constexpr const char16_t* kStartContainers[] = {u"shred_start_files_t", u"shred_start_freespace_t",
                                                u"shred_start_partition_t"};

// The page's style sheets read "hidden" and "disabled" as present or absent; their value stays empty.
void SetFlag(const element& target, const char* name, bool set) {
  // Lookups by id are passed in unchecked, so an element the page does not have is skipped here.
  if (!target.is_valid()) {
    return;
  }
  // The copy is a second handle to the same DOM element, so changing it changes the page while the
  // parameter stays const.
  element changed(target);
  if (set) {
    changed.set_attribute(name, u"");
  } else {
    changed.remove_attribute(name);
  }
}

void SetHidden(const element& target, bool hidden) { SetFlag(target, "hidden", hidden); }

void SetDisabled(const element& target, bool disabled) { SetFlag(target, "disabled", disabled); }

// Builds ids such as "freespace2" from operation 1 and panel 2. Panel 1 holds the options, 2 the
// progress and 3 the result; an operation out of range uses the files panels. The number must be a
// single digit.
std::u16string PanelId(int32_t operation, int32_t number) {
  const size_t index = operation >= 0 && operation <= 2 ? static_cast<size_t>(operation) : 0;
  return std::u16string(kPanelNames[index]) + static_cast<char16_t>(u'0' + number);
}

std::u16string DecimalText(int32_t value) { return crt::FormatW(u"%d", value); }

// The list an option goes into: the selector's popup, or the selector itself.
element OptionListOf(const element& selector) {
  const element popup = selector.find_first(u":root > popup");
  return popup.is_valid() ? popup : selector;
}

void AppendOption(const element& selector, const std::u16string& label, const std::u16string& value) {
  element option = element::create("option", label.c_str());
  OptionListOf(selector).append(option);
  option.set_attribute("value", value.c_str());
}

void EmptySelector(const element& selector) {
  element list = OptionListOf(selector);
  // Removes the last child each time, so the loop needs no index that shifts as children go.
  while (list.children_count() > 0) {
    list.child(list.children_count() - 1).destroy();
  }
}

std::u16string Suffixes(bool removable, bool system, bool boot) {
  if (!removable && !system && !boot) {
    return {};
  }
  std::u16string text = u" (";
  for (const auto& [present, id] :
       {std::pair{removable, kRemovableSuffix}, std::pair{system, kSystemSuffix}, std::pair{boot, kBootSuffix}}) {
    if (present) {
      text += htmlui::LanguageString(id) + u", ";
    }
  }
  // Each suffix brought its own ", ", so the last two characters are cut before the bracket
  // closes: " (A, B, " becomes " (A, B)". The early return above keeps this from cutting into " ("
  // when there is no suffix.
  text.resize(text.size() - 2);
  return text + u")";
}

// The user's shredding log when it exists; empty otherwise.
std::u16string ExistingUserLog() {
  std::array<char16_t, kLogPathRoom> path{};
  if (basCreatePath(fsGetZemroLogPath(), u"shredder_user.log", path.data(), kLogPathRoom) != 0) {
    return {};
  }
  // OPEN_EXISTING makes this a pure test that creates no file, and sharing read and write lets it
  // succeed while another handle is still writing the log.
  const HANDLE log =
      CreateFileW(path.data(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE) {
    return {};
  }
  CloseHandle(log);
  return path.data();
}

// The open_dir command reads the path from the element's text, where a "#" would start a fragment.
std::u16string LogPathMarkup(const std::u16string& path) {
  std::u16string markup;
  for (const char16_t character : HtmlEscape(path)) {
    markup += character == u'#' ? std::u16string(u"%23") : std::u16string(1, character);
  }
  return markup;
}

std::u16string CancelledText() {
  std::array<char16_t, kSharedStringRoom> text{};
  // A result of zero or less means no text was delivered, and the caller gets an empty string.
  return basGetString(kCancelledText, text.data(), kSharedStringRoom) > 0 ? std::u16string(text.data())
                                                                          : std::u16string();
}

}  // namespace

// Rebuilds the free space selector and collects the partitions that may be shredded, which
// FillPartitionList then shows. The caller must have checked that the engine exists. It also gives
// both drive settings a default, so a start without touching the selectors has a drive.
void ZmBehav_Shredder::FillDriveLists(HELEMENT root) {
  IZemroCore* core = Core();
  partitions_.clear();
  // The partition choice is not kept across a refill: it is cleared here and set to the first
  // eligible drive below, so a drive that has gone cannot stay selected.
  shredder::WriteTextSetting(*core, u"PartitionPath", u"");
  const char16_t systemLetter = shredder::SystemDriveLetter();
  const element freeSpaceList = FindDescendantById(root, u"shred_combo");
  const element partitionList = FindDescendantById(root, u"shred_combo_partition");
  if (freeSpaceList.is_valid()) {
    EmptySelector(freeSpaceList);
  }
  if (!freeSpaceList.is_valid() && !partitionList.is_valid()) {
    return;
  }
  const DWORD drives = GetLogicalDrives();
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    // Bit 0 of the mask is A, bit 3 is D. A letter whose bit is clear is marked unknown without
    // querying it, and the next test drops it together with network and optical drives.
    const UINT type = (drives & (1U << (letter - u'A'))) != 0
                          ? GetDriveTypeW(std::u16string{letter, u':', u'\\'}.c_str())
                          : DRIVE_UNKNOWN;
    if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE) {
      continue;
    }
    const bool boot = shredder::IsBootPartition(letter);
    const bool system = letter == systemLetter;
    const std::u16string label = shredder::DriveLabel(letter) + Suffixes(type == DRIVE_REMOVABLE, system, boot);
    const std::u16string code = DecimalText(letter);
    // The system and boot drives can have their free space wiped but are kept out of the partition
    // list, and by the same test below out of the default for PartitionPath.
    if (!system && !boot) {
      partitions_[letter] = label;
    }
    if (freeSpaceList.is_valid()) {
      // Only an empty setting is filled, so the first listed drive becomes the default and an
      // earlier choice is kept.
      if (shredder::ReadTextSetting(*core, u"FreespacePath", 32).empty()) {
        shredder::WriteTextSetting(*core, u"FreespacePath", code);
      }
      // The option's value is the letter's code in decimal, "68" for D, the same form the settings
      // hold.
      AppendOption(freeSpaceList, label, code);
    }
    if (!system && !boot && shredder::ReadTextSetting(*core, u"PartitionPath", 32).empty()) {
      shredder::WriteTextSetting(*core, u"PartitionPath", code);
    }
  }
}

void ZmBehav_Shredder::FillPartitionList(HELEMENT root) {
  const element list = FindDescendantById(root, u"shred_combo_partition");
  if (!list.is_valid()) {
    return;
  }
  EmptySelector(list);
  // The map is ordered by letter, so the options appear alphabetically.
  for (const auto& [letter, label] : partitions_) {
    AppendOption(list, label, DecimalText(letter));
  }
  // The placeholder carries an empty value, so it stands for no partition.
  if (partitions_.empty()) {
    AppendOption(list, htmlui::LanguageString(kNoPartitionText), u"");
  }
}

// Redraws the page from the operation and job state. It hides the panels and buttons first and
// then reveals the ones that apply, so nothing from the previous state is left visible.
void ZmBehav_Shredder::UpdateView() {
  int32_t state = kIdle;
  {
    crt::MutexLock guard(lock_);
    // Changing the page may lead back into this method; a nested call returns at once and leaves
    // the work to the outer one. The lock is released before the page is touched, because
    // ShowProgress and ShowResult take it themselves.
    if (refreshing_ != 0) {
      return;
    }
    refreshing_ = 1;
    state = state_;
  }
  if (root_.is_valid()) {
    SetDisabled(FindDescendantById(root_, u"header_shred_combo"), state == kRunning);
    SetHidden(FindDescendantById(root_, u"shred_stop_t"), true);
    for (const char16_t* id : kStartContainers) {
      const element container = FindDescendantById(root_, id);
      SetHidden(container, true);
      // After a job has ended the start button stays visible but disabled until the state is back
      // to idle.
      SetDisabled(container, state != kIdle && state != kRunning);
    }
    const size_t current = operation_ >= 0 && operation_ <= 2 ? static_cast<size_t>(operation_) : 0;
    // Only one button is shown: stop while a job runs, otherwise the start button of the current
    // operation.
    SetHidden(FindDescendantById(root_, state == kRunning ? u"shred_stop_t" : kStartContainers[current]), false);
    for (int32_t operation = 0; operation <= 2; ++operation) {
      for (int32_t number = 1; number <= 3; ++number) {
        SetHidden(FindDescendantById(root_, PanelId(operation, number)), true);
      }
    }
    SetHidden(FindDescendantById(root_, u"progressbar2"), true);
    // Idle gives panel 1, running 2, and failed, succeeded or cancelled 3.
    const int32_t shown = state == kIdle ? 1 : state == kRunning ? 2 : 3;
    SetHidden(FindDescendantById(root_, PanelId(operation_, shown)), false);
    // Both are called whatever the state is: each returns on its own unless the job is running or
    // has ended.
    ShowProgress();
    ShowResult();
    element(root_).update();
  }
  crt::MutexLock guard(lock_);
  // Reached without a valid root as well, since a flag left set would block later redraws.
  refreshing_ = 0;
}

// Copies the shared values under the lock and then works on the copies, so the lock is not held
// during page changes.
void ZmBehav_Shredder::ShowProgress() {
  int32_t state = kIdle;
  int32_t percent = 0;
  std::u16string item;
  std::u16string action;
  {
    crt::MutexLock guard(lock_);
    state = state_;
    percent = percentDone_;
    item = itemText_;
    action = actionText_;
  }
  if (state != kRunning || !root_.is_valid()) {
    return;
  }
  element bar = FindDescendantById(root_, u"progressbar2");
  SetHidden(bar, false);
  if (bar.is_valid()) {
    bar.set_attribute("percent", DecimalText(percent).c_str());
  }
  if (element number = FindDescendantById(root_, u"percent"); number.is_valid()) {
    number.set_text((DecimalText(percent) + u"%").c_str());
  }
  // The text fields are looked up inside the running panel of the current operation, since an id
  // search from the page root could find the field of another operation.
  const element panel = FindDescendantById(root_, PanelId(operation_, 2));
  // An empty text leaves the field as it is, so it does not go blank before the first item is
  // reported.
  if (element itemField = FindDescendantById(panel, u"shredding_txt1"); itemField.is_valid() && !item.empty()) {
    itemField.set_text(item.c_str());
  }
  if (element actionField = FindDescendantById(panel, u"shredding_action_message");
      actionField.is_valid() && !action.empty()) {
    actionField.set_text(action.c_str());
  }
  element(root_).update();
}

// Fills the result panel of the current operation; idle and running states leave it alone.
void ZmBehav_Shredder::ShowResult() {
  const int32_t state = JobState();
  if ((state != kFailed && state != kSucceeded && state != kCancelled) || !root_.is_valid()) {
    return;
  }
  element panel = FindDescendantById(root_, PanelId(operation_, 3));
  if (!panel.is_valid()) {
    return;
  }
  // The log note and its link belong to failures only and are hidden after a success or a cancel.
  for (const char16_t* selector : {u".shred_result2", u".shred_result_ref"}) {
    for (const element& part : panel.find_all(selector)) {
      SetHidden(part, state != kFailed);
    }
  }
  const std::u16string text = state == kCancelled   ? CancelledText()
                              : state == kSucceeded ? htmlui::LanguageString(kSucceededText)
                                                    : htmlui::LanguageString(kFailedText);
  if (element result = panel.find_first(u".shred_result"); result.is_valid()) {
    result.set_text(text.c_str());
  }
  if (state == kFailed) {
    // Without a log file the note and the link keep the content they had.
    if (const std::u16string log = ExistingUserLog(); !log.empty()) {
      if (element note = panel.find_first(u".shred_result2"); note.is_valid()) {
        note.set_text(htmlui::LanguageString(kLogText).c_str());
      }
      if (element link = panel.find_first(u".shred_result_ref"); link.is_valid()) {
        link.set_html(crt::Utf16ToUtf8(LogPathMarkup(log)));
        // Turns the element into a link: the command takes the path from the text set just above.
        link.set_attribute("zm_command", u"app:open_dir");
      }
    }
  }
  panel.update();
}
