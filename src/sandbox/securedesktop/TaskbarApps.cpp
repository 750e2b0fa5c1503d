/*
 * Works on the engine's pinned list without keeping a copy between calls: adding or removing loads
 * the whole list, changes it in memory and writes it back only if something changed. Separately,
 * it finds a program's display name by trying three sources in turn until one is not empty.
 */
#include "sandbox/securedesktop/TaskbarApps.h"

#include <algorithm>
#include <span>

#include "crt/CaseFold.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/fileinfo/CFileVersionInfo.h"

namespace sandbox {
namespace {

constexpr UINT kBrowserNameString = 7357;
constexpr UINT kCalculatorNameString = 7840;
constexpr UINT kNotepadNameString = 7841;

// The path must already be in lower case, because the searches are literal. Calculator and notepad
// count only with "windows" somewhere in the path: "c:\windows\system32\calc.exe" gets its
// language name, "d:\tools\calc.exe" gets an empty string and so falls to the next source.
std::u16string LanguageName(std::u16string_view lowerPath) {
  const bool inWindows = lowerPath.find(u"windows") != std::u16string_view::npos;
  if (lowerPath.find(u"sandmoorbrowser.exe") != std::u16string_view::npos) {
    return htmlui::LanguageString(kBrowserNameString);
  }
  if (inWindows && lowerPath.find(u"\\calc.exe") != std::u16string_view::npos) {
    return htmlui::LanguageString(kCalculatorNameString);
  }
  if (inWindows && lowerPath.find(u"\\notepad.exe") != std::u16string_view::npos) {
    return htmlui::LanguageString(kNotepadNameString);
  }
  return {};
}

std::u16string FileDescription(std::u16string_view path) {
  CFileVersionInfo info;
  // A view need not end in a null character, which c_str() below guarantees.
  const std::u16string file(path);
  return info.Create(file.c_str()) ? info.GetFileDescription().Str() : std::u16string();
}

// "C:\apps\setup.v2.exe" gives "setup.v2", and a name without a dot stays as it is.
std::u16string FileNameWithoutExtension(std::u16string_view path) {
  const size_t slash = path.rfind(u'\\');
  const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace

std::vector<TaskbarAppRecord> LoadTaskbarApps(IZemroCore& core) {
  BYTE* buffer = nullptr;
  DWORD size = 0;
  if (core.GetSandmoorTaskbarApps(0, &buffer, &size) != 0) {
    return {};
  }
  std::vector<TaskbarAppRecord> records;
  if (buffer != nullptr) {
    // The records have to be read before the engine's buffer goes back to it through FreeBuffer.
    records = ReadTaskbarApps(std::span<const BYTE>(buffer, size));
    core.FreeBuffer(buffer);
  }
  return records;
}

void SaveTaskbarApps(IZemroCore& core, const std::vector<TaskbarAppRecord>& records) {
  const std::vector<BYTE> buffer = BuildTaskbarApps(records);
  core.SetSandmoorTaskbarApps(0, buffer.data(), static_cast<DWORD>(buffer.size()));
}

void StoreTaskbarApp(IZemroCore& core, const TaskbarAppRecord& record) {
  std::vector<TaskbarAppRecord> records = LoadTaskbarApps(core);
  const bool stored =
      std::ranges::any_of(records, [&](const TaskbarAppRecord& app) { return app.path == record.path; });
  if (!stored) {
    // New applications go to the end, so the order of the others stays.
    records.push_back(record);
    SaveTaskbarApps(core, records);
  }
}

void RemoveTaskbarApp(IZemroCore& core, std::u16string_view path) {
  std::vector<TaskbarAppRecord> records = LoadTaskbarApps(core);
  const auto found = std::ranges::find_if(records, [&](const TaskbarAppRecord& app) { return app.path == path; });
  if (found != records.end()) {
    records.erase(found);
    SaveTaskbarApps(core, records);
  }
}

std::u16string GetAppDisplayName(std::u16string_view path) {
  std::u16string name = LanguageName(crt::AsciiToLower(path));
  if (name.empty()) {
    name = FileDescription(path);
  }
  if (name.empty()) {
    name = FileNameWithoutExtension(path);
  }
  return name;
}

}  // namespace sandbox
