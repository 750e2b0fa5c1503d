/*
 * Maps a scan task's six settings to a level from 1 to 3 and back through one table. Load reads
 * the settings of the task named by the context, then looks for the row that equals them. Save
 * takes the level's row and writes it setting by setting. A change to the table therefore changes
 * both what is stored and what is recognised.
 */
#include "settings/adapters/ZmCfg_ScanSensitivity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "suite/util/CZemroUtil.h"

namespace {

constexpr DWORD kTextBufferSize = 4000;
constexpr LPCWSTR kDefaultPackers = u"EXE;WinExec;Streams;Drop";
constexpr LPCWSTR kAllPackers = u"All";

// One level's settings; a null scan type is neither written nor compared.
struct SensitivityRow {
  LPCWSTR scanType;
  LPCWSTR scanTypes;
  int32_t scanFullFiles;
  LPCWSTR scanPackers;
  int32_t taskSensitivity;
  int32_t useCodeEmulation;
};

// A row's position is its level: index 0 is level "1". The rows must stay distinct in what Matches
// compares, as the first match wins. The first two differ in scan type, sensitivity and emulation,
// and the third in its scan types, so its missing scan type causes no doubt.
constexpr std::array<SensitivityRow, 3> kLevels = {{
    {u"Extensions", u"Default", 0, kDefaultPackers, 40, 0},
    {u"Content", u"Default", 0, kDefaultPackers, 80, 1},
    {nullptr, u"AllFiles", 1, kAllPackers, 80, 1},
}};

std::u16string UrlOf(std::u16string_view name) {
  return std::u16string(settings_keys::kTaskSection) + std::u16string(name);
}

// What a task holds, its packer list as the set of kinds it names.
struct TaskSettings {
  std::u16string scanType;
  std::u16string scanTypes;
  uint64_t packers = 0;
  int32_t scanFullFiles = 0;
  int32_t taskSensitivity = 0;
  int32_t useCodeEmulation = 0;
};

// The task's list and the row's list both go through this conversion, so Matches compares bits
// with bits and not the texts.
uint64_t PackerBits(CZemroUtil& util, LPCWSTR packers) {
  uint64_t bits = 0;
  util.CreatePackerBits(packers, &bits);
  return bits;
}

// All the settings must agree. A task equal to level 2 except for a sensitivity of 60 matches no
// row.
bool Matches(CZemroUtil& util, const TaskSettings& task, const SensitivityRow& row) {
  return (row.scanType == nullptr || task.scanType == row.scanType) && task.scanTypes == row.scanTypes &&
         task.packers == PackerBits(util, row.scanPackers) && task.scanFullFiles == row.scanFullFiles &&
         task.taskSensitivity == row.taskSensitivity && task.useCodeEmulation == row.useCodeEmulation;
}

// Holds references only, so the core and the task name must outlive the reader.
class TaskReader {
 public:
  TaskReader(IZemroCore& core, const std::u16string& task) : core_(core), task_(task) {}

  DWORD Text(std::u16string_view name, std::u16string& text) {
    std::vector<char16_t> buffer(kTextBufferSize, u'\0');
    const DWORD status =
        core_.GetTaskPropertyString(task_.c_str(), UrlOf(name).c_str(), buffer.data(), kTextBufferSize);
    // Guarantees an end for the assignment below, even if the engine filled the whole buffer. The
    // text is assigned on failure too, so callers must go by the status.
    buffer.back() = u'\0';
    text = buffer.data();
    return status;
  }
  DWORD Integer(std::u16string_view name, int32_t& number) {
    return core_.GetTaskPropertyInt(task_.c_str(), UrlOf(name).c_str(), &number);
  }

 private:
  IZemroCore& core_;
  const std::u16string& task_;
};

DWORD ReadTask(IZemroCore& core, CZemroUtil& util, const std::u16string& task, TaskSettings& settings) {
  TaskReader reader(core, task);
  std::u16string packers;
  DWORD status = reader.Text(u"ScanType", settings.scanType);
  // Each step runs only while the status is still 0, so the first failure skips the remaining
  // reads and is the one returned.
  status = status != 0 ? status : reader.Text(u"ScanTypes", settings.scanTypes);
  status = status != 0 ? status : reader.Text(u"ScanPackers", packers);
  status = status != 0 ? status : reader.Integer(u"ScanFullFiles", settings.scanFullFiles);
  status = status != 0 ? status : reader.Integer(u"TaskSensitivity", settings.taskSensitivity);
  status = status != 0 ? status : reader.Integer(u"UseCodeEmulation", settings.useCodeEmulation);
  if (status == 0) {
    settings.packers = PackerBits(util, packers.c_str());
  }
  return status;
}

std::u16string LevelOf(CZemroUtil& util, const TaskSettings& task) {
  for (size_t level = 0; level < kLevels.size(); ++level) {
    if (Matches(util, task, kLevels[level])) {
      // The zero-based index becomes the level shown: index 1 gives "2".
      return crt::FormatW(u"%d", static_cast<int>(level + 1));
    }
  }
  return u"none";
}

}  // namespace

std::u16string ZmCfg_ScanSensitivity::GetKey() const { return u"RW_SCAN_SENSITIVITY"; }

DWORD ZmCfg_ScanSensitivity::Save() {
  const int32_t level = crt::LeadingInt32(settings::ValueAsText(Value()));
  // Checked before the table is indexed, and before the engine is needed: a text that gives 0 or 4
  // returns 0 without a write.
  if (level < 1 || level > static_cast<int32_t>(kLevels.size())) {
    return 0;
  }
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  const SensitivityRow& row = kLevels[static_cast<size_t>(level - 1)];
  // The engine call takes text, so the numbers are formatted first. The array must live as long as
  // the writes below, which keep pointers into its strings.
  const std::u16string integers[] = {crt::FormatW(u"%d", row.scanFullFiles), crt::FormatW(u"%d", row.taskSensitivity),
                                     crt::FormatW(u"%d", row.useCodeEmulation)};
  // For level 2 this gives "Content", "Default", "0", the default packers, "80" and "1".
  const std::pair<std::u16string_view, LPCWSTR> writes[] = {
      {u"ScanType", row.scanType},
      {u"ScanTypes", row.scanTypes},
      {u"ScanFullFiles", integers[0].c_str()},
      {u"ScanPackers", row.scanPackers},
      {u"TaskSensitivity", integers[1].c_str()},
      {u"UseCodeEmulation", integers[2].c_str()},
  };
  DWORD first = 0;
  for (const auto& [name, text] : writes) {
    // Level 3 has no scan type, so the task keeps the one it had and only five settings are
    // written.
    if (text == nullptr) {
      continue;
    }
    const DWORD status = core->SetTaskPropertyString(Context().c_str(), UrlOf(name).c_str(), text);
    // Keeps the earliest failure while the loop goes on: statuses 0, 5, 0, 7 answer 5.
    first = first != 0 ? first : status;
  }
  return first;
}

DWORD ZmCfg_ScanSensitivity::Load() {
  if (Context().empty()) {
    return 0;
  }
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  TaskSettings task;
  CZemroUtil& util = Application().Util();
  // LevelOf must not see a partly read task, whose unread settings would still hold their initial
  // zeros.
  if (const DWORD status = ReadTask(*core, util, Context(), task)) {
    return status;
  }
  SetValue(json::value(std::u16string_view(LevelOf(util, task))));
  return 0;
}
