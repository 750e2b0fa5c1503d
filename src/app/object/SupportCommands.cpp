#include "app/object/SupportCommands.h"

#include <optional>
#include <string>
#include <vector>

#include "app/base/runtime/TaskPool.h"
#include "comctl/CommDlg.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "mfc/CFileDialog.h"
#include "mfc/CWnd.h"
#include "settings/submit/ShowSubmitFileDialog.h"
#include "suite/log/LogModule.h"
#include "tools/support/SupportContent.h"
#include "tools/support/SupportPackage.h"
#include "tools/support/SupportServer.h"

namespace app {
namespace {

constexpr DWORD kWarningLevel = 3;
constexpr DWORD kPickFileFlags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
constexpr const char16_t* kAllFilesFilter = u"All Files (*.*)|*.*||";

// Every value is checked before the first is stored, so a bad request leaves the settings as they were.
bool StoreContentValues(IZemroCore& core, const support::SupportParameters& parameters) {
  std::u16string badParameter;
  const std::optional<std::vector<support::ContentValue>> values =
      support::ReadContentParameters(parameters, badParameter);
  if (!values) {
    logDebugA(kWarningLevel, "Support package not made: \"%S\" is not a 32-bit number", badParameter);
    return false;
  }
  for (const support::ContentValue& value : *values) {
    core.SetPropertyInt(value.property, value.value);
  }
  return true;
}

}  // namespace

void GenerateReportSilent(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  const support::SupportParameters parameters(command.Params().begin(), command.Params().end());
  if (!support::RequestDestination(parameters)) {
    logDebugA(kWarningLevel, "Support package not made: the server or its folder is not allowed");
    return;
  }
  if (StoreContentValues(*core, parameters)) {
    PostWorkerTask(context.Tasks(), [core, parameters] { support::CreateSupportPackage(core, parameters); });
  }
}

void GenerateVirusLabReport(ZmAppContext& context, ZmHtm_Command&) {
  if (context.Core() == nullptr) {
    return;
  }
  CFileDialog dialog(TRUE, nullptr, nullptr, kPickFileFlags, kAllFilesFilter,
                     CWnd::FromHandle(context.MainWindowHandle()));
  if (dialog.DoModal() != IDOK) {
    return;
  }
  settings::SubmitRequest request;
  request.path = dialog.GetPathName().GetString();
  request.displayName = request.path;
  // With a request made here only want of memory fails it, and then there is nothing this command could still do.
  static_cast<void>(settings::ShowSubmitFileDialog(context, &request, true));
}

ZmAppCommandTable SupportCommands() {
  static constexpr ZmAppCommand kCommands[] = {
      {u"generate_vlab_report", &GenerateVirusLabReport},
      {u"generate_report_silent", &GenerateReportSilent},
  };
  return kCommands;
}

}  // namespace app
