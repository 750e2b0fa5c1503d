// Restarting the computer, repairing the network stack, clearing the scan history, the uninstallation and the
// settings' import and export.

#include "app/object/MaintenanceCommands.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/runtime/TaskPool.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "hlengine/DomElement.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CFileDialog.h"
#include "settings/imex/ZmDlg_ImexSettings.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Recorders.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace app {
namespace {

constexpr UINT kNetworkRepaired = 245;
constexpr UINT kContinueQuestion = 269;
// The mode handed to RebootSystem when the page sends now=1, the path that skips the reboot
// question.
constexpr DWORD kRebootAtOnce = 2;
// Doubles as the answer for a missing or unknown reason, so RestartReasonCode has a code for any
// input.
constexpr int32_t kUnspecifiedReason = 16;
// The search for the page's content block goes up as far as the page goes.
constexpr UINT kAnyDepth = 1000000;
// OFN_FILEMUSTEXIST makes the chooser refuse a typed name that does not exist, so the import
// dialog opens on a file that was there when chosen.
constexpr DWORD kImportDialogFlags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
constexpr const char16_t* kSettingsExtension = u"zemroconfig";
// Pairs of label and pattern parted by bars, the list closed by a double bar; both labels here are
// the patterns themselves.
constexpr const char16_t* kSettingsFilter = u"*.zemroconfig|*.zemroconfig|*.*|*.*||";

struct RestartReason {
  std::u16string_view name;
  int32_t code;
};
// 15 is 1, 2 and 4 together with 8, a bit that no entry names alone; 16 lies outside all of them.
constexpr std::array<RestartReason, 5> kRestartReasons{{
    {u"Unspecified", kUnspecifiedReason},
    {u"BcAll", 15},
    {u"BcSetup", 1},
    {u"BcFirewall", 2},
    {u"BcSandbox", 4},
}};

// The token read is number + 1, so argument 1 needs a list of at least three. A shorter list gives
// null, which callers must test or pass to code that accepts it.
const std::u16string* Argument(const ZmHtm_Command& command, size_t number) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  return number + 1 < tokens.size() ? &tokens[number + 1] : nullptr;
}

// Callers go on only when the result equals IDYES, so any other answer changes nothing.
int AskToContinue(HWND owner) {
  return ZmHtmMessageBox(htmlui::LanguageString(kContinueQuestion).c_str(), MB_YESNO | MB_ICONQUESTION, IDYES, false,
                         owner);
}

// Ticked only when the page's content block holds the box and its check state is set.
DWORD RemoveLayeredProvidersChosen(HELEMENT source) {
  if (source == nullptr) {
    return 0;
  }
  HELEMENT content = nullptr;
  // The search climbs from the element that issued the command, so a box with the same id outside
  // the block found does not count.
  if (HTMLayoutSelectParentW(source, u".content", kAnyDepth, &content) != HLDOM_OK || content == nullptr) {
    return 0;
  }
  const htmlayout::dom::element box = FindDescendantById(content, u"del_lsp");
  // Validity is tested first, as a state can be read only from a box that was found; a page
  // without one gives 0.
  return box.is_valid() && box.get_state(STATE_CHECKED) ? 1 : 0;
}

void StartService(ZmAppContext& context, ZmHtm_Command&) { context.Util().StartZemroService(1); }

void FixSystemTime(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->FixSystemTime();
  }
}

}  // namespace

// Names are compared whole and case-sensitively: BcFirewall gives 2, while bcfirewall, an empty
// text or null gives 16.
int32_t RestartReasonCode(const std::u16string* reason) {
  if (reason != nullptr) {
    for (const RestartReason& known : kRestartReasons) {
      if (known.name == *reason) {
        return known.code;
      }
    }
  }
  return kUnspecifiedReason;
}

void RestartComputer(ZmAppContext& context, ZmHtm_Command& command) {
  const ParamMap& parameters = command.Params();
  // Only the value 1 skips the question; now=0 goes on to the reason and the question below.
  if (parameters.Has(u"now") && parameters.GetInt(u"now") == 1) {
    context.Util().RebootSystem(kRebootAtOnce);
    return;
  }
  const std::u16string* repeat = Argument(command, 2);
  // With BcSetup and 1 as arguments the call is RebootIfAsked(true, 1, true); with none it is
  // RebootIfAsked(true, 16, false).
  context.RebootIfAsked(true, RestartReasonCode(Argument(command, 1)), repeat != nullptr && *repeat == u"1");
}

// The engine is looked up before the question, so nothing is asked when there is no engine to do
// the repair.
void FixNetworkStack(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  const HWND owner = context.MainWindowHandle();
  if (AskToContinue(owner) != IDYES) {
    return;
  }
  // The box is read after the Yes, so its state at that moment decides between 1 and 0.
  core->ResetNetworkStack(RemoveLayeredProvidersChosen(command.SourceElement()));
  ZmHtmMessageBox(htmlui::LanguageString(kNetworkRepaired).c_str(), MB_ICONINFORMATION, IDYES, false, owner);
}

void CleanScanHistory(ZmAppContext& context, ZmHtm_Command&) {
  IZemroLog* log = context.Log();
  // The null test comes first, so without a log no question appears.
  if (log != nullptr && AskToContinue(nullptr) == IDYES) {
    log->DeleteAllSessions(0);
  }
}

// The core outlives the task pool, which joins its workers before the engine is released.
void Uninstall(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    // The task copies the core pointer alone and refers to neither the context nor the command,
    // since this handler may have returned before it runs.
    PostWorkerTask(context.Tasks(), [core] { core->RunUninstall(); });
  }
}

void ImportSettings(ZmAppContext& context, ZmHtm_Command& command) {
  CFileDialog chooser(TRUE, kSettingsExtension, nullptr, kImportDialogFlags, kSettingsFilter,
                      CWnd::FromHandle(context.MainWindowHandle()));
  // Cancelling the chooser ends the import here, with the issuing window left open.
  if (chooser.DoModal() != IDOK) {
    return;
  }
  // The dialog is modal, so the package path has to be in place before DoModal.
  ZmDlg_ImexSettings import(context, ZmDlg_ImexSettings::Direction::Import);
  import.packagePath = chooser.GetPathName().GetString();
  import.DoModal();
  CloseIssuingWindow(command.Window());
}

// No file is chosen here and, unlike after an import, the issuing window is left open.
void ExportSettings(ZmAppContext& context, ZmHtm_Command&) {
  ZmDlg_ImexSettings exporter(context, ZmDlg_ImexSettings::Direction::Export);
  exporter.DoModal();
}

// The array is static so that a table referring to it stays valid after the return.
ZmAppCommandTable MaintenanceCommands() {
  static constexpr ZmAppCommand kCommands[] = {
      {u"start_service", &StartService},
      {u"reset_settings", &ResetSettings},
      {u"restart_computer", &RestartComputer},
      {u"fix_network_stack", &FixNetworkStack},
      {u"import_settings", &ImportSettings},
      {u"export_settings", &ExportSettings},
      {u"clean_scan_history", &CleanScanHistory},
      {u"offer_boottime_scan", &OfferBootTimeScan},
      {u"offer_rescuedisk", &OfferRescueDisk},
      {u"uninstall", &Uninstall},
      {u"export_certificate", &ExportCertificate},
      {u"fix_system_time", &FixSystemTime},
      {u"write_ini", &WriteIni},
  };
  return kCommands;
}

}  // namespace app
