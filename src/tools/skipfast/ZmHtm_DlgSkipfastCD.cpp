#include "tools/skipfast/ZmHtm_DlgSkipfastCD.h"

#include <optional>
#include <string>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "htmlui/elements/ElementHelpers.h"
#include "tools/skipfast/SkipfastDriveList.h"
#include "utilities/WStringList.h"

namespace {

using htmlayout::dom::element;

}  // namespace

ZmHtm_DlgSkipfastCD::ZmHtm_DlgSkipfastCD(CWnd* parent, IZemroCore* core)
    : ZmHtm_Dialog(kTopmostDialogFlags, parent), core_(core) {}

LRESULT ZmHtm_DlgSkipfastCD::OnDocumentComplete(UINT uid) {
  FillDrives();
  return ZmHtm_Dialog::OnDocumentComplete(uid);
}

bool ZmHtm_DlgSkipfastCD::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  const bool ours = verb != nullptr && *verb == u"burn_cd";
  if (ours) {
    BurnCd();
  }
  // The dialog's own handling still sees the command; what this dialog did is not handed on.
  return ZmHtm_Dialog::HandleHtmlCommand(command) || ours;
}

// Lines "name,device id": the device id is the rest of the line after the first comma; a line without one is none.
void ZmHtm_DlgSkipfastCD::FillDrives() {
  element list = GetElementW(u"cd_drives");
  std::u16string drives;
  if (!list.is_valid() || core_ == nullptr || core_->GetSkipfastCdDrives(drives) != ERROR_SUCCESS) {
    return;
  }
  std::optional<std::u16string> first;
  for (const std::u16string& line : WStringList(drives, u"\n")) {
    const size_t comma = line.find(u',');
    if (comma == std::u16string::npos) {
      continue;
    }
    const std::u16string name = line.substr(0, comma);
    element option = AppendDriveOption(list, name);
    option.set_attribute("deviceId", line.substr(comma + 1).c_str());
    if (!first) {
      first = name;
      EnableElement(GetElementW(u"burn_cd"));
    }
  }
  list.set_value(json::value(std::u16string_view(first.value_or(u""))));
  GetRootElement().update();
}

void ZmHtm_DlgSkipfastCD::BurnCd() {
  if (core_ != nullptr) {
    // The result is the engine's to report: the dialog closes either way.
    core_->BurnSkipfastCd(ChosenDriveAttribute(GetElementW(u"cd_drives"), "deviceId").c_str());
  }
  OnCancel();
}
