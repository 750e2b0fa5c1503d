/*
 * Lists the engine's USB drives when the page completes, then turns the `create_usb` command into
 * one engine call and ends the dialog. The chosen option carries the data between the two steps:
 * filling stores a drive's volume id and device id as attributes, and the command reads them back
 * by the same names.
 */
#include "tools/skipfast/ZmHtm_DlgSkipfastUsb.h"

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

// A drive's line: its number, name, volume id and device id.
constexpr size_t kDrivePieces = 4;

}  // namespace

ZmHtm_DlgSkipfastUsb::ZmHtm_DlgSkipfastUsb(CWnd* parent, IZemroCore* core)
    : ZmHtm_Dialog(kTopmostDialogFlags, parent), core_(core) {}

LRESULT ZmHtm_DlgSkipfastUsb::OnDocumentComplete(UINT uid) {
  FillDrives();
  return ZmHtm_Dialog::OnDocumentComplete(uid);
}

bool ZmHtm_DlgSkipfastUsb::HandleHtmlCommand(ZmHtm_Command& command) {
  const std::u16string* verb = command.GetVerb();
  const bool ours = verb != nullptr && *verb == u"create_usb";
  if (ours) {
    CreateUsb();
  }
  // The dialog's own handling still sees the command; what this dialog did is not handed on.
  return ZmHtm_Dialog::HandleHtmlCommand(command) || ours;
}

void ZmHtm_DlgSkipfastUsb::FillDrives() {
  element list = GetElementW(u"usb_drives");
  std::u16string drives;
  // Returning here leaves the list and the button as the markup has them; the null check has to
  // come before the engine call.
  if (!list.is_valid() || core_ == nullptr || core_->GetSkipfastUsbDrives(drives) != ERROR_SUCCESS) {
    return;
  }
  bool found = false;
  for (const std::u16string& line : WStringList(drives, u"\n")) {
    const WStringList pieces(line, u",");
    // "0,E:,7" gives three pieces and "1,F:,8,4,5" five, so both are skipped; the indexes below
    // rely on exactly four.
    if (pieces.size() != kDrivePieces) {
      continue;
    }
    element option = AppendDriveOption(list, pieces[1]);
    option.set_attribute("volumeId", pieces[2].c_str());
    option.set_attribute("deviceId", pieces[3].c_str());
    if (!found) {
      found = true;
      EnableElement(GetElementW(u"create_usb"));
      list.set_value(json::value(std::u16string_view(pieces[1])));
    }
  }
  GetRootElement().update();
}

// The line "0,E: [STICK],7,3" ends as CreateSkipfastUsb(7, 3). With no drive chosen both numbers
// are 0 and the call is still made.
void ZmHtm_DlgSkipfastUsb::CreateUsb() {
  const element list = GetElementW(u"usb_drives");
  if (core_ != nullptr) {
    // The result is the engine's to report: the dialog closes either way.
    core_->CreateSkipfastUsb(DriveNumber(ChosenDriveAttribute(list, "volumeId")),
                             DriveNumber(ChosenDriveAttribute(list, "deviceId")));
  }
  OnCancel();
}
