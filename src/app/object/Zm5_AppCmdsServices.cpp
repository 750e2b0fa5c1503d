// The browser clean-up, the partner clean-up service's runs and dialogs, and the simple account pairing.

#include <cstdint>
#include <string>

#include "app/base/runtime/DialogParent.h"
#include "app/base/texts/MyDevicesUrl.h"
#include "app/object/Zm5_AppCmds.h"
#include "browsercleanup/BrowserCleanupFrame.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastCD.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastUsb.h"

namespace app {
namespace {

constexpr DWORD kFeatureBrowserCleanup = 10;
constexpr DWORD kFeatureSkipfastBoot = 12;
constexpr DWORD kFeatureSkipfastClean = 13;
constexpr int32_t kDefaultCleanDepth = 7;

// The argument the clean-up page is to use next: argument 2 after "cleanup", else argument 1.
std::u16string CleanupArgument(const std::vector<std::u16string>& tokens, bool cleanup) {
  // With "cleanup" in tokens[2] the argument is tokens[3]; otherwise it is tokens[2] itself. A
  // shorter command gives an empty string, and StartBrowserCleanup then leaves the frame's pending
  // argument as it is.
  const size_t index = cleanup ? 3 : 2;
  return tokens.size() > index ? tokens[index] : std::u16string();
}

// Returns only when the dialog has closed, so what the callers broadcast afterwards comes after
// the user's work in it. The dialog's result is dropped, and `core` is passed on without a null
// test.
template <typename Dialog>
void RunModal(std::u16string_view page, IZemroCore* core) {
  Dialog dialog(GetDialogParentWindow(), core);
  dialog.DoModalPage(page);
}

}  // namespace

void StartBrowserCleanup(ZmAppContext& context, ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  const bool cleanup = tokens.size() > 2 && tokens[2] == u"cleanup";
  const std::u16string argument = CleanupArgument(tokens, cleanup);
  auto* services = dynamic_cast<ZmAppServices*>(&context);
  auto* frame = services != nullptr
                    ? dynamic_cast<bcu::BrowserCleanupFrame*>(services->FindBehavior("BrowserCleanupFrame"))
                    : nullptr;
  // The argument is handed over before the page is loaded or the command is forwarded, so the
  // frame already holds it when either takes effect.
  if (frame != nullptr && !argument.empty()) {
    frame->SetPendingArgument(argument);
  }
  // Without "cleanup" the page is opened through a new command that has no source. With it, the
  // frame that is already there handles the command; if there is none, nothing runs, yet the use
  // is still recorded below.
  if (!cleanup) {
    ZmHtm_Command(u"load_page:page_plugin_cleanup").Execute(nullptr);
  } else if (frame != nullptr) {
    frame->HandleCommand(command);
  }
  const int32_t used = 1;
  if (services != nullptr) {
    services->SaveUiValue(u"browserCleanupUsed", &used, sizeof(used));
  }
  if (IZemroCore* core = context.Core()) {
    core->ReportFeatureUsage(kFeatureBrowserCleanup, nullptr, 0);
  }
}

void SkipfastClean(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  const ParamMap& parameters = command.Params();
  // The default of 7 applies only when "minions" is missing; a given value of 0 is passed on as 0.
  const int32_t depth = parameters.Has(u"minions") ? parameters.GetInt(u"minions") : kDefaultCleanDepth;
  // Reported before the start is tried, so a clean-up that fails to start counts as well.
  core->ReportFeatureUsage(kFeatureSkipfastClean, nullptr, 0);
  if (core->StartSkipfastClean(depth) != ERROR_SUCCESS) {
    return;
  }
  // The pointer is null when there is no current smart scan. The local shared_ptr keeps the state
  // alive while it is written, even if the current scan is replaced meanwhile.
  if (const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load()) {
    run->cleanupState = kCleanupStartedFromResults;
  }
  context.BroadcastNotification(AppEvent::kSkipfastCleaning, 0);
}

void SkipfastBoot(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  // The event is reported whether or not the boot succeeds; the two notifications below go out
  // only on success, the general task change first.
  core->ReportFeatureEvent(kFeatureSkipfastBoot, nullptr, 0);
  if (core->BootSkipfast() != ERROR_SUCCESS) {
    return;
  }
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
  context.BroadcastNotification(AppEvent::kSkipfastBooted, 0);
}

void SkipfastCreateCd(ZmAppContext& context, ZmHtm_Command&) {
  RunModal<ZmHtm_DlgSkipfastCD>(u"IDR_HTM_DIALOG_SKIPFAST_CD", context.Core());
  // Sent however the dialog ended, since RunModal does not tell whether anything was created.
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
}

void SkipfastCreateUsb(ZmAppContext& context, ZmHtm_Command&) {
  RunModal<ZmHtm_DlgSkipfastUsb>(u"IDR_HTM_DIALOG_SKIPFAST_USB", context.Core());
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
}

void SkipfastLogin(ZmAppContext&, ZmHtm_Command&) {
  ZmHtm_Dialog dialog(kTopmostDialogFlags, GetDialogParentWindow());
  dialog.DoModalPage(u"IDR_HTM_DIALOG_SKIPFAST_LOGIN");
}

void PairAccountSimple(ZmAppContext& context, ZmHtm_Command&) {
  ZmHtm_Dialog dialog(kTopmostDialogFlags, GetDialogParentWindow());
  // The address is built before the dialog opens and reaches the page as its "url" argument. The
  // notification afterwards does not depend on the dialog's outcome.
  dialog.DoModalPageWithArgs(u"IDR_HTM_DIALOG_CONNECT_ACCOUNT",
                             ParamMap{{u"url", BuildMyDevicesUrl(context.Core(), true)}});
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
}

}  // namespace app
