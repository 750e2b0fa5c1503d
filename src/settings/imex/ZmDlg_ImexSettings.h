#pragma once

// The settings import and export dialog: the user chooses which components' settings go into a settings
// package or come out of one; the engine writes and reads the package. For an import the package is unpacked
// into a folder of the user's own that lives as long as the dialog.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "settings/imex/ComponentBits.h"
#include "settings/imex/ImportFolder.h"

class IZemroCore;
class ZmAppContext;

inline constexpr std::u16string_view kImexSettingsPage = u"IDR_HTM_DIALOG_IMEX_SETTINGS";

class ZmDlg_ImexSettings : public ZmHtm_Dialog {
 public:
  enum class Direction { Export, Import };

  ZmDlg_ImexSettings(ZmAppContext& application, Direction direction,
                     settings::ComponentInstalledQuery installed = settings::IsComponentInstalled);

  // 0 without showing anything when the user may not change settings (a guest, or the settings password not
  // given); else 1 after OK, 2 after cancel.
  INT_PTR DoModal() override;
  LRESULT OnDocumentComplete(UINT uid) override;
  void OnOK() override;

  // The package to import; set by the opener before DoModal.
  std::u16string packagePath;

  DWORD ProgramVersion() const { return programVersion_; }
  // Where the package is unpacked while the dialog is shown; empty otherwise.
  const std::u16string& ExtractionFolder() const { return extraction_.WindowsPath(); }

 private:
  bool IsImport() const { return direction_ == Direction::Import; }
  void FillImportChecks(IZemroCore& core, htmlayout::dom::element& checks);
  void FillExportChecks(htmlayout::dom::element& checks);
  DWORD CheckedMask();
  // False when the user cancelled the choice of the file.
  bool ChooseExportFile(IZemroCore& core, std::u16string& path);
  void ShowOutcome(DWORD status);

  ZmAppContext& application_;
  const Direction direction_;
  const settings::ComponentInstalledQuery installed_;
  DWORD programVersion_ = 0;
  settings::ImportFolder extraction_;
};
