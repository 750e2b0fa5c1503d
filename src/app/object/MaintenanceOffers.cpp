// The boot-time scan and rescue-disc offers. Each question is modal, and the message loop it runs may deliver the
// same command again; an offer already on screen is not asked a second time.

#include <cstdint>

#include "app/base/runtime/UiStats.h"
#include "app/object/MaintenanceCommands.h"
#include "crt/ErrorCodes.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace app {
namespace {

constexpr UINT kBootTimeScanQuestion = 14431;
constexpr UINT kRescueDiskMessage = 14432;
constexpr DWORD kRebootAtOnce = 2;
// Names of engine flags read by MayOffer; any value but 0 holds the offer back.
constexpr const char16_t* kDontOfferBootTimeScan = u"DontOfferBTS";
constexpr const char16_t* kDontOfferRescueDisk = u"DontOfferRD";

// Touched on the UI thread only.
bool bootTimeScanOfferShown = false;
// Each offer has its own flag, so one on screen does not block the other.
bool rescueDiskOfferShown = false;

// Sets the flag for the offer's lifetime.
class OfferOnScreen {
 public:
  // Binds to the caller's flag, which must outlive this object; the destructor clears it on every
  // way out of the scope.
  explicit OfferOnScreen(bool& shown) : shown_(shown) { shown_ = true; }
  ~OfferOnScreen() { shown_ = false; }
  // Not copyable, because the end of a copy would clear the flag while the question is still up.
  OfferOnScreen(const OfferOnScreen&) = delete;
  OfferOnScreen& operator=(const OfferOnScreen&) = delete;

 private:
  bool& shown_;
};

// dontOffer starts at 0, so the offer goes ahead unless GetOfferFlag writes another value or the
// question is already on screen.
bool MayOffer(IZemroCore& core, const char16_t* dontOfferFlag, bool shown) {
  int32_t dontOffer = 0;
  core.GetOfferFlag(dontOfferFlag, &dontOffer);
  return !shown && dontOffer == 0;
}

// Stores seconds since 1970 under the given property name, narrowed to 32 bits, which hold them
// until January 2038.
void StampOffer(IZemroCore& core, const char16_t* url) {
  core.SetPropertyInt(url, static_cast<int32_t>(_time64(nullptr)));
}

}  // namespace

void OfferBootTimeScan(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core == nullptr || !MayOffer(*core, kDontOfferBootTimeScan, bootTimeScanOfferShown)) {
    return;
  }
  // Counted before the question, so the figure includes offers that are then declined.
  IncrementUiCounter(UiCounter::kBootTimeScanOffered);
  int answer = IDNO;
  {
    // The inner block ends the guard as soon as the answer is in, before the stamp and the
    // restart.
    OfferOnScreen onScreen(bootTimeScanOfferShown);
    answer = ZmHtmMessageBox(htmlui::LanguageString(kBootTimeScanQuestion).c_str(), MB_YESNO | MB_ICONQUESTION, IDYES,
                             false, nullptr);
  }
  // Stamped before the answer is looked at, so a No is recorded as an offer too.
  StampOffer(*core, settings_keys::kBootTimeScanOffered);
  if (answer != IDYES) {
    return;
  }
  IncrementUiCounter(UiCounter::kBootTimeScanAccepted);
  // The areas and the schedule are set before the restart, as the scan has to be arranged by the
  // time the computer goes down.
  core->SetPropertyString(settings_keys::kBootTimeScanAreas, u"AllHarddisks");
  core->ScheduleBootTimeScan(1);
  context.Util().RebootSystem(kRebootAtOnce);
}

void OfferRescueDisk(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core == nullptr || !MayOffer(*core, kDontOfferRescueDisk, rescueDiskOfferShown)) {
    return;
  }
  {
    OfferOnScreen onScreen(rescueDiskOfferShown);
    // With only an OK button there is nothing to decide, so the result is ignored and the stamp
    // follows in any case.
    ZmHtmMessageBox(htmlui::LanguageString(kRescueDiskMessage).c_str(), MB_OK, 0, false, nullptr);
  }
  StampOffer(*core, settings_keys::kRescueDiskOffered);
}

}  // namespace app
