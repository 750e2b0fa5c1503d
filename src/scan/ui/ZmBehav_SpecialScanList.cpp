/*
 * Ties the entries of the special-scan list to their engine tasks and opens an entry's settings on
 * command. attached() writes each task id into the "guid" attribute of the matching elements, and
 * OpenSettings() reads it back from there, so the page itself carries the state between the two.
 */
#include "scan/ui/ZmBehav_SpecialScanList.h"

#include <string>

#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "scan/ScanTasks.h"
#include "scan/ui/ScanPageHost.h"

namespace {

constexpr DWORD kTaskImageSize = 128;

struct SpecialEntry {
  const char* selector;
  const char16_t* task;
};

constexpr SpecialEntry kEntries[] = {
    {".ssaver", kScreenSaverScanTaskId},
    {".explorer", kExplorerScanTaskId},
    {".smart", kSmartScanVirusTaskId},
};

// Empty when it cannot be read.
std::u16string TaskImage(IZemroCore* core, const char16_t* task) {
  char16_t image[kTaskImageSize] = {};
  // A null core, a failing call and an empty property all end in the same empty string, so callers
  // need only one test.
  if (core == nullptr || core->GetTaskPropertyString(task, settings_keys::kTaskImage, image, kTaskImageSize) != 0) {
    return u"";
  }
  // Forces an end inside the buffer, so building the string cannot run past it even when all 128
  // units were filled.
  image[kTaskImageSize - 1] = u'\0';
  return image;
}

std::u16string AttributeOf(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

}  // namespace

ZmBehav_SpecialScanList::ZmBehav_SpecialScanList(ZmAppContext& context, ScanPageHost& host)
    : ZmBehav("ZmBehav_SpecialScanList", kSubscription), context_(context), host_(host) {}

void ZmBehav_SpecialScanList::attached(HELEMENT element) {
  htmlayout::dom::element list(element);
  for (const SpecialEntry& entry : kEntries) {
    for (htmlayout::dom::element found : list.find_all(entry.selector)) {
      found.set_attribute("guid", entry.task);
    }
  }
  IZemroCore* core = context_.Core();
  // One readable image of the two keeps the list. The smart scan is not asked, and a null core
  // hides the list too, since both images are then empty.
  if (TaskImage(core, kScreenSaverScanTaskId).empty() && TaskImage(core, kExplorerScanTaskId).empty()) {
    list.set_attribute("hidden", u"");
    list.update(true);
  }
}

bool ZmBehav_SpecialScanList::OnCommand(std::u16string_view name, HELEMENT, HELEMENT target) {
  if (name == u"settings") {
    OpenSettings(target);
  }
  return false;
}

void ZmBehav_SpecialScanList::OpenSettings(HELEMENT target) {
  const htmlayout::dom::element entry = htmlayout::dom::element(target).find_nearest_parent(".simple_box");
  const std::u16string task = AttributeOf(entry, "guid");
  // No ".simple_box" around the target, or one without a task id, leaves nothing to configure.
  if (task.empty()) {
    return;
  }
  std::u16string page = AttributeOf(entry, "image_id");
  if (page.empty()) {
    page = u"special_scan";
  }
  // An "image_id" of "ssaver" gives that sub-page and the SSAVER dialog; an entry without one
  // gives "special_scan" and the TASK dialog.
  const bool screenSaver = page == u"ssaver";
  host_.RunSettingsDialog(
      {.page = u"",
       .subPage = page,
       .firstText = u"settings_scan",
       .secondText = task,
       .resource = screenSaver ? u"IDR_HTM_DIALOG_SETTINGS_SSAVER" : u"IDR_HTM_DIALOG_SETTINGS_TASK"});
}
