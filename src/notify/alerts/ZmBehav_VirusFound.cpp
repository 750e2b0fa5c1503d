/*
 * Handles the commands of a detection window: excluding the shown file from scanning, reporting a
 * false positive, and switching the network shield's popups. OnCommand picks the action by name
 * and hands it the clicked element or the engine core. Building the new exclusion list and
 * splitting the window's parameter are separate functions that work on plain strings and need no
 * window.
 */
#include "notify/alerts/ZmBehav_VirusFound.h"

#include <array>

#include "chest/ui/LabSubmissions.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"

namespace {

constexpr size_t kExclusionListSize = 4000;
constexpr char16_t kFileSystemShield[] = u"FileSystemShield";
constexpr char16_t kNetworkShield[] = u"NetworkShield";
constexpr std::u16string_view kUrlPrefix = u"URL:";
constexpr std::u16string_view kReportEnd = u"|>";

// Reads the shield's list, appends the file and writes the whole list back.
void AddExclusion(HELEMENT element, IZemroCore* core) {
  const htmlayout::dom::element file = GetElementByIdInSameWindowOf(element, u"file_name");
  const std::u16string fileName = file.is_valid() ? file.text() : std::u16string();
  if (core == nullptr) {
    return;
  }
  std::array<char16_t, kExclusionListSize> list{};
  if (core->GetProviderPropertyString(kFileSystemShield, settings_keys::kFileShieldScanExceptions, list.data(),
                                      static_cast<DWORD>(list.size())) != 0) {
    // Stopping on a failed read matters: going on would replace the stored list with one holding
    // just this file.
    return;
  }
  const std::optional<std::u16string> updated = AppendExclusion(list.data(), fileName);
  if (!updated) {
    return;
  }
  core->SetProviderPropertyString(kFileSystemShield, settings_keys::kFileShieldScanExceptions, updated->c_str());
  if (ZmAppServices* services = GetZmAppServices()) {
    services->OnSettingsSaved();
  }
}

// The parameter comes from the window that hosts the clicked element, so nothing is reported when
// that handle does not belong to a ZmHtm_Base.
void ReportFromWindowOf(HELEMENT element) {
  const ZmHtm_Base* window = ZmHtm_Base::FromHwnd(htmlayout::dom::element(element).get_element_hwnd(true));
  if (window != nullptr) {
    ReportFalsePositive(window->InitPageParam1());
  }
}

void TogglePopups(IZemroCore* core) {
  if (core == nullptr) {
    return;
  }
  // Starts at 0, so if the read leaves it unchanged, 1 is written.
  int32_t show = 0;
  core->GetProviderPropertyInt(kNetworkShield, settings_keys::kNetworkShieldShowPopup, &show);
  core->SetProviderPropertyInt(kNetworkShield, settings_keys::kNetworkShieldShowPopup, show == 0 ? 1 : 0);
}

}  // namespace

ZmBehav_VirusFound::ZmBehav_VirusFound(ZmAppContext& context) : ZmBehav("ZmBehav_VirusFound", 0), context_(context) {}

// True means the name was recognised, not that the action succeeded; the helpers give up silently.
bool ZmBehav_VirusFound::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name == u"add_exclusion") {
    AddExclusion(element, context_.Core());
  } else if (name == u"report_fp") {
    ReportFromWindowOf(element);
  } else if (name == u"suppress_popup") {
    TogglePopups(context_.Core());
  } else {
    return false;
  }
  return true;
}

// Entries are quoted and joined by semicolons: list "a.exe" and file b.exe give "a.exe";"b.exe". A
// name containing a quote is refused because it would end its own entry early. Duplicates are not
// looked for.
std::optional<std::u16string> AppendExclusion(std::u16string_view list, std::u16string_view fileName) {
  if (fileName.empty() || fileName.find(u'"') != std::u16string_view::npos) {
    return std::nullopt;
  }
  std::u16string updated(list);
  if (!updated.empty()) {
    updated += u';';
  }
  return updated + u'"' + std::u16string(fileName) + u'"';
}

// URL:abc|>def reports abc; without the |> mark, find gives npos and the whole rest is reported. A
// parameter without the prefix is read as a leading number that identifies the chest entry.
void ReportFalsePositive(std::u16string_view initParam) {
  if (initParam.starts_with(kUrlPrefix)) {
    const std::u16string_view report = initParam.substr(kUrlPrefix.size());
    ReportUrlFalsePositive(report.substr(0, report.find(kReportEnd)));
    return;
  }
  SubmitChestEntryToLab(crt::LeadingInt32(initParam));
}
