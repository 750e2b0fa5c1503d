/*
 * Writes the report file of an ended scan run, once per start of the task. The stored start of the
 * task is compared with the start last reported, and a difference lets one report through. The
 * task's settings then choose between no file, XML and text, and the folder is derived from the
 * store's place in drive C.
 */
#include "TaskReports.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "EngineState.h"
#include "EngineStore.h"
#include "ScanTaskRuns.h"
#include "StoreLocation.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "suite/task/ReportFiles.h"

namespace enginesim {
namespace {

constexpr const char* kNoReport = "None";
constexpr const char* kXmlExtension = ".xml";

std::string TaskSetting(SimulatedEngine& engine, const std::string& taskGuid, const char* key) {
  std::string value;
  ReadEntry(engine, "zemro5/" + taskGuid, key, value);
  return value;
}

bool AsksForXml(const std::string& reportSetting) {
  const size_t size = std::char_traits<char>::length(kXmlExtension);
  // The size test comes first because the subtraction would wrap for a setting shorter than
  // ".xml".
  return reportSetting.size() >= size &&
         crt::EqualsIgnoreAsciiCase(reportSetting.substr(reportSetting.size() - size), kXmlExtension);
}

// Covers text placed between double quotes, as XmlReport does with its attributes; a single quote
// can stay as it is there.
std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (const char character : text) {
    switch (character) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += character;
    }
  }
  return escaped;
}

std::string XmlReport(const std::string& taskGuid, const std::string& label, const ScanTaskRun& run) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<report task=\"" + XmlEscaped(taskGuid) + "\" label=\"" +
         XmlEscaped(label) + "\" state=\"" + std::to_string(run.state) + "\" percent=\"" + std::to_string(run.percent) +
         "\"/>\r\n";
}

std::string TextReport(const std::string& taskGuid, const std::string& label, const ScanTaskRun& run) {
  return "Scan report: " + label + "\r\nTask: " + taskGuid + "\r\nSession state: " + std::to_string(run.state) +
         "\r\nProgress: " + std::to_string(run.percent) + " %\r\n";
}

std::optional<std::filesystem::path> ReportFolder() {
  const std::optional<std::filesystem::path> store = StoreFolder();
  if (!store) {
    return std::nullopt;
  }
  // The store folder lies in drive C at a known depth: its drive is found by walking up to "drive_c".
  for (std::filesystem::path folder = *store; folder.has_relative_path(); folder = folder.parent_path()) {
    if (crt::EqualsIgnoreAsciiCase(folder.filename().string(), "drive_c")) {
      return folder / suite::task::kReportFolderInDrive;
    }
  }
  return std::nullopt;
}

}  // namespace

void WriteEndedRunReport(SimulatedEngine& engine, const std::string& taskGuid, const ScanTaskRun& run) {
  std::string start;
  ReadEntry(engine, kTaskStartsSection, taskGuid, start);
  std::string reported;
  // The status counts as well as the value: both strings begin empty, so without it a failed read
  // would equal an empty start and suppress the report.
  if (ReadEntry(engine, kTaskReportsSection, taskGuid, reported) == ERROR_SUCCESS && reported == start) {
    return;
  }
  // Marked before the setting is looked at, so a run with "None" counts as dealt with too:
  // changing the setting later brings no report for that same start, only for the next one.
  WriteEntry(engine, kTaskReportsSection, taskGuid, start);
  const std::string setting = TaskSetting(engine, taskGuid, "Report");
  const std::optional<std::filesystem::path> folder = ReportFolder();
  if (setting == kNoReport || !folder) {
    return;
  }
  const std::string label = TaskSetting(engine, taskGuid, "Label");
  const bool xml = AsksForXml(setting);
  const std::u16string name =
      suite::task::ReportFileName(crt::Utf8ToUtf16(taskGuid), crt::Utf8ToUtf16(label),
                                  xml ? suite::task::kXmlReportExtension : suite::task::kTextReportExtension);
  // Taking the error code keeps a failure to create the folder from throwing out of what is only a
  // read of the session.
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  // Binary mode keeps the "\r\n" written by both formats as it is, and an older file of the same
  // name is replaced.
  std::ofstream(*folder / crt::Utf16ToUtf8(name), std::ios::binary | std::ios::trunc)
      << (xml ? XmlReport(taskGuid, label, run) : TextReport(taskGuid, label, run));
}

}  // namespace enginesim
