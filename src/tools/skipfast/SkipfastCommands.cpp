/*
 * Carries out the page commands of the clean-up service by passing each to the engine or to a
 * modal dialog. Commands that call the engine first check that there is one, and tell the open
 * pages only after it returned success, so a refused request changes nothing on them. The table at
 * the end ties each command word to its function and is what the rest of the program gets.
 */
#include "tools/skipfast/SkipfastCommands.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "app/base/runtime/DialogParent.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastCD.h"
#include "tools/skipfast/ZmHtm_DlgSkipfastUsb.h"

namespace {

constexpr DWORD kFeatureSkipfastBoot = 12;
constexpr DWORD kFeatureSkipfastClean = 13;
constexpr int32_t kDefaultCleanDepth = 7;

template <typename Dialog>
void RunModal(std::u16string_view page, IZemroCore* core) {
  // The engine pointer is handed on unchecked, so the dialog may receive null.
  Dialog dialog(GetDialogParentWindow(), core);
  dialog.DoModalPage(page);
}

void StartScan(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core != nullptr && core->StartSkipfastScan() == ERROR_SUCCESS) {
    context.BroadcastNotification(AppEvent::kTasksChanged, 0);
  }
}

void Clean(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  const ParamMap& parameters = command.Params();
  // Asking for presence first keeps a given 0 apart from a missing value: "minions=0" passes 0,
  // while no parameter passes 7.
  const int32_t depth = parameters.Has(u"minions") ? parameters.GetInt(u"minions") : kDefaultCleanDepth;
  core->ReportFeatureUsage(kFeatureSkipfastClean, nullptr, 0);
  if (core->StartSkipfastClean(depth) != ERROR_SUCCESS) {
    return;
  }
  // There may be no current scan. The local shared pointer keeps the state alive during the write,
  // even if the current scan is replaced meanwhile.
  if (const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load()) {
    run->cleanupState = kCleanupStartedFromResults;
  }
  context.BroadcastNotification(AppEvent::kSkipfastCleaning, 0);
}

void Boot(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  // Reported before the attempt, so a failed boot counts as well.
  core->ReportFeatureEvent(kFeatureSkipfastBoot, nullptr, 0);
  if (core->BootSkipfast() != ERROR_SUCCESS) {
    return;
  }
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
  context.BroadcastNotification(AppEvent::kSkipfastBooted, 0);
}

void CreateHdd(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core != nullptr && core->CreateSkipfastHdd() == ERROR_SUCCESS) {
    context.BroadcastNotification(AppEvent::kTasksChanged, 0);
    context.BroadcastNotification(AppEvent::kSkipfastBooted, 0);
  }
}

void CreateCd(ZmAppContext& context, ZmHtm_Command&) {
  RunModal<ZmHtm_DlgSkipfastCD>(u"IDR_HTM_DIALOG_SKIPFAST_CD", context.Core());
  // Sent however the dialog ended, since its result is not looked at here.
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
}

void CreateUsb(ZmAppContext& context, ZmHtm_Command&) {
  RunModal<ZmHtm_DlgSkipfastUsb>(u"IDR_HTM_DIALOG_SKIPFAST_USB", context.Core());
  context.BroadcastNotification(AppEvent::kTasksChanged, 0);
}

void Login(ZmAppContext&, ZmHtm_Command&) {
  ZmHtm_Dialog dialog(kTopmostDialogFlags, GetDialogParentWindow());
  dialog.DoModalPage(u"IDR_HTM_DIALOG_SKIPFAST_LOGIN");
}

constexpr ZmAppCommand kCommands[] = {
    {u"skipfast_start_scan", &StartScan}, {u"skipfast_clean", &Clean},        {u"skipfast_boot", &Boot},
    {u"skipfast_create_hdd", &CreateHdd}, {u"skipfast_create_cd", &CreateCd}, {u"skipfast_create_usb", &CreateUsb},
    {u"skipfast_login", &Login},
};

}  // namespace

// The table has static storage, so it stays valid after the return.
ZmAppCommandTable SkipfastCommands() { return kCommands; }
