/*
 * Finds a task's report file through the task library and hands it to the shell under a fixed file
 * class. The label is read first because the report lookup needs it; a failure in either step ends
 * quietly without opening anything.
 */
#include "scan/ShowTaskReport.h"

#include <string>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "shell/Shell.h"
#include "suite/task/ReportFiles.h"

namespace {

constexpr DWORD kPathSize = 260;
constexpr int kShowWindow = 5;

// Compares from the last dot on, ignoring ASCII case, so "report.XML" matches. With a dot only in
// a folder name, as in "a.b\report", the tail is ".b\report" and fails the length test.
bool HasXmlExtension(std::u16string_view path) {
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) {
    return false;
  }
  const std::u16string_view extension = path.substr(dot);
  constexpr std::u16string_view kXml = u".xml";
  if (extension.size() != kXml.size()) {
    return false;
  }
  for (size_t index = 0; index < kXml.size(); ++index) {
    const char16_t letter = extension[index];
    if ((letter >= u'A' && letter <= u'Z' ? letter - u'A' + u'a' : letter) != kXml[index]) {
      return false;
    }
  }
  return true;
}

}  // namespace

void ShowTaskReport(IZemroCore& core, HWND owner, LPCWSTR task) {
  char16_t label[kPathSize] = {};
  if (core.GetTaskPropertyString(task, settings_keys::kTaskLabel, label, kPathSize) != ERROR_SUCCESS) {
    return;
  }
  char16_t path[kPathSize] = {};
  if (tskGetReportFileToShow(task, 0, label, path, kPathSize) != ERROR_SUCCESS || path[0] == u'\0') {
    return;
  }
  SHELLEXECUTEINFOW info;
  // Makes the shell take the viewer from lpClass instead of the file's own extension; "report.log"
  // thus opens as text.
  info.fMask = SEE_MASK_CLASSNAME;
  info.hwnd = owner;
  info.lpVerb = u"open";
  info.lpFile = path;
  info.nShow = kShowWindow;
  info.lpClass = HasXmlExtension(path) ? u".xml" : u".txt";
  ShellExecuteExW(&info);
}
