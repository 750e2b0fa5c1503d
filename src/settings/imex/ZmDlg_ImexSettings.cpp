/*
 * Runs the import and export dialog from the permission check to the message about the result.
 * Once the page is complete, the parts for the other direction are removed, the boxes are reduced
 * to what can be chosen, and the enabled ones are ticked. OK turns the ticked boxes into a bit
 * mask and hands it to the engine. An import unpacks the package while the page is being filled
 * and reads the same folder again on OK, so the folder must last until the modal loop has ended.
 */
#include "settings/imex/ZmDlg_ImexSettings.h"

#include <cstring>
#include <utility>
#include <vector>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/texts/EditionTexts.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CFileDialog.h"
#include "mfc/CWinThread.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/imex/ExportFileName.h"
#include "win32/Window.h"

namespace {

using htmlayout::dom::element;

constexpr UINT kDialogFlags = 129;
constexpr int32_t kInstalledEditionType = -1;
constexpr DWORD kSaveFlags = 0x200080E;
constexpr UINT kInformationBox = 64;
constexpr UINT kErrorBox = 16;
constexpr UINT kExportedText = 4080;
constexpr UINT kImportedText = 4081;
constexpr UINT kExportFailedText = 4082;
constexpr UINT kImportFailedText = 4083;

// Returns 0 for an unknown version, without an engine or when its status call fails; the export
// file name then says "UNK_VER".
DWORD ReadProgramVersion(IZemroCore* core) {
  if (core == nullptr) {
    return 0;
  }
  EngineStatusRecord record{};
  if (core->GetStatus(reinterpret_cast<BYTE*>(&record), sizeof(record)) != 0) {
    return 0;
  }
  return record.version;
}

// The bit number a box stands for; boxes whose value is no number stand for none.
bool BoxBit(const element& box, unsigned& bit) {
  const char16_t* value = box.get_attribute("value");
  if (value == nullptr || *value == u'\0') {
    return false;
  }
  unsigned number = 0;
  for (const char16_t* digit = value; *digit != u'\0'; ++digit) {
    // The limit is tested before multiplying: at most 268435455 * 10 + 9 = 2684354559, which still
    // fits 32 bits.
    if (*digit < u'0' || *digit > u'9' || number > 0xFFFFFFF) {
      return false;
    }
    number = number * 10 + static_cast<unsigned>(*digit - u'0');
  }
  bit = number;
  return true;
}

std::vector<element> Boxes(const element& checks) { return checks.find_all(u"[value]"); }

void DeleteAll(const element& root, const char16_t* selector) {
  for (element found : root.find_all(selector)) {
    found.destroy();
  }
}

// The guest check comes first, so a refused guest is not asked for the password. The answer starts
// at 0, and nothing but 1 lets the user in.
bool AllowedToChangeSettings(ZmAppContext& application) {
  if (!CheckGuestAccess(application.Core(), application.Util())) {
    return false;
  }
  int32_t answer = 0;
  AskSettingsPassword(application, &answer, kAreaImportExport, false, false);
  return answer == 1;
}

}  // namespace

// The version is read once here, so the suggested file name and the exported package carry the
// same one.
ZmDlg_ImexSettings::ZmDlg_ImexSettings(ZmAppContext& application, Direction direction,
                                       settings::ComponentInstalledQuery installed)
    : ZmHtm_Dialog(kDialogFlags),
      application_(application),
      direction_(direction),
      installed_(std::move(installed)),
      programVersion_(ReadProgramVersion(application.Core())) {}

INT_PTR ZmDlg_ImexSettings::DoModal() {
  if (!AllowedToChangeSettings(application_)) {
    return 0;
  }
  const INT_PTR result = DoModalPage(kImexSettingsPage);
  // Runs after OK and cancel alike; OnOK has finished its import by then, as it runs inside the
  // modal loop.
  extraction_.Remove();
  return result;
}

LRESULT ZmDlg_ImexSettings::OnDocumentComplete(UINT uid) {
  const element body = GetRootElement().find_first(u"body");
  if (body.is_valid()) {
    DeleteAll(body, IsImport() ? u".export" : u".import");
  }
  if (IZemroCore* core = application_.Core()) {
    element checks = GetElementW(u"checks");
    if (checks.is_valid()) {
      if (IsImport()) {
        FillImportChecks(*core, checks);
      } else {
        FillExportChecks(checks);
      }
      for (element box : Boxes(checks)) {
        // Disabled boxes stay unticked, which keeps components that are not installed out of
        // CheckedMask.
        if (!box.get_state(STATE_DISABLED)) {
          box.set_state(STATE_CHECKED);
        }
      }
    }
  }
  const LRESULT answer = ZmHtm_Dialog::OnDocumentComplete(uid);
  ::SetForegroundWindow(GetHwnd());
  return answer;
}

// If no folder can be made, the mask stays 0 and all boxes are removed.
void ZmDlg_ImexSettings::FillImportChecks(IZemroCore& core, element& checks) {
  DWORD packageMask = 0;
  int32_t editionType = -1;
  if (extraction_.Create()) {
    core.OpenSettingsPackage(packagePath.c_str(), extraction_.WindowsPath().c_str(), &packageMask, &editionType);
  }
  bool disabledAny = false;
  for (element box : Boxes(checks)) {
    unsigned bit = 0;
    // The range test must precede the shift, since shifting a 32-bit value by 32 or more is
    // undefined. A mask of 0x2002 keeps the boxes of bits 1 and 13.
    if (!BoxBit(box, bit) || bit >= 32 || (packageMask & (1u << bit)) == 0) {
      box.destroy();
    } else if (!settings::IsComponentBitPresent(bit, installed_)) {
      // The first argument is the state to set, the second the state to clear.
      box.set_state(STATE_DISABLED, STATE_CHECKED);
      disabledAny = true;
    }
  }
  if (!disabledAny) {
    DeleteAll(GetRootElement(), u".disabled_components");
  }
}

// Unlike an import, an export removes the boxes of absent components instead of disabling them, so
// there is no note to keep.
void ZmDlg_ImexSettings::FillExportChecks(element& checks) {
  for (element box : Boxes(checks)) {
    unsigned bit = 0;
    if (!BoxBit(box, bit) || !settings::IsComponentBitPresent(bit, installed_)) {
      box.destroy();
    }
  }
}

DWORD ZmDlg_ImexSettings::CheckedMask() {
  DWORD mask = 0;
  const element checks = GetElementW(u"checks");
  if (!checks.is_valid()) {
    return mask;
  }
  for (const element& box : Boxes(checks)) {
    unsigned bit = 0;
    if (box.get_state(STATE_CHECKED) && BoxBit(box, bit)) {
      // Both fill methods leave boxes with bits below 32, so the remainder changes nothing for
      // them and keeps the shift defined.
      mask |= 1u << (bit % 32);
    }
  }
  return mask;
}

// Without an engine, or when the choice of a file is cancelled, it returns before the base class
// closes the dialog. A failed import or export is reported and closes it all the same.
void ZmDlg_ImexSettings::OnOK() {
  IZemroCore* core = application_.Core();
  if (core == nullptr) {
    return;
  }
  const DWORD mask = CheckedMask();
  DWORD status = 0;
  if (IsImport()) {
    status = core->ImportSettings(extraction_.WindowsPath().c_str(), mask);
  } else {
    std::u16string path;
    if (!ChooseExportFile(*core, path)) {
      return;
    }
    status = core->ExportSettings(path.c_str(), mask, programVersion_);
  }
  ShowOutcome(status);
  ZmHtm_Dialog::OnOK();
}

bool ZmDlg_ImexSettings::ChooseExportFile(IZemroCore& core, std::u16string& path) {
  const std::u16string name = settings::ExportFileName(GetEditionCode(kInstalledEditionType, &core), programVersion_);
  CFileDialog save(FALSE, u"zemroconfig", name.c_str(), kSaveFlags, u"*.zemroconfig|*.zemroconfig|*.*|*.*||",
                   AfxGetMainWnd());
  if (save.DoModal() != IDOK) {
    return false;
  }
  path = save.GetPathName().GetString();
  return true;
}

void ZmDlg_ImexSettings::ShowOutcome(DWORD status) {
  if (status == 0) {
    const std::u16string text = htmlui::LanguageString(IsImport() ? kImportedText : kExportedText);
    ZmHtmMessageBox(text.c_str(), kInformationBox, 0, false, GetHwnd());
    return;
  }
  // The error text for the engine's status follows on a line of its own.
  const std::u16string text =
      htmlui::LanguageString(IsImport() ? kImportFailedText : kExportFailedText) + u"\n" + htmlui::ErrorTextOf(status);
  ZmHtmMessageBox(text.c_str(), kErrorBox, 0, false, GetHwnd());
}
