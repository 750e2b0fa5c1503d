/*
 * Puts the verdict of a finished scan session into its toaster and leads from there to the
 * session's results. attached() reads the session from "init_param" on the body, asks the log for
 * the verdict and leaves it on the body as "status". ShowResults(), reached by the "fix_now"
 * command, reads both attributes back, so the body element is the state the two steps share.
 */
#include "scan/ui/ZmBehav_SsaverScanPopup.h"

#include <string>

#include "crt/LeadingNumber.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "scan/ScanTasks.h"
#include "scan/ui/ScanToasterHost.h"
#include "scan/ui/UpperCasedString.h"

namespace {

constexpr UINT kDetectionsVerdictString = 6739;
constexpr UINT kErrorsVerdictString = 2173;

htmlayout::dom::element Body(HELEMENT toaster) { return htmlayout::dom::element(toaster).find_nearest_parent("#body"); }

std::u16string AttributeOf(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

}  // namespace

ZmBehav_SsaverScanPopup::ZmBehav_SsaverScanPopup(ZmAppContext& context, ScanToasterHost& host)
    : ZmBehav("ZmBehav_SsaverScanPopup", kSubscription), context_(context), host_(host) {}

void ZmBehav_SsaverScanPopup::attached(HELEMENT element) {
  htmlayout::dom::element body = Body(element);
  const std::u16string session = AttributeOf(body, "init_param");
  IZemroLog* log = context_.Log();
  if (session.empty() || log == nullptr) {
    return;
  }
  // The log is asked by number, taken from the start of the text, while ShowResults() hands the
  // text on unchanged.
  const SessionVerdict verdict = GetSessionVerdict(*log, crt::LeadingInt32(session));
  // Returning here leaves "status" as the page has it and the verdict text untouched.
  if (verdict == kSessionNothingFound) {
    return;
  }
  // Every remaining verdict other than detections is shown as the low alert with the errors text.
  const bool detections = verdict == kSessionDetectionsFound;
  body.set_attribute("status", detections ? u"high_alert" : u"low_alert");
  body.update(true);
  if (htmlayout::dom::element text = GetElementByIdInSameWindowOf(element, u"verdict"); text.is_valid()) {
    text.set_attribute(detections ? "high_alarm" : "low_alarm", u"");
    text.set_text(UpperCasedString(detections ? kDetectionsVerdictString : kErrorsVerdictString).c_str());
    text.update(true);
  }
}

bool ZmBehav_SsaverScanPopup::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name != u"fix_now") {
    return false;
  }
  ShowResults(element);
  return true;
}

void ZmBehav_SsaverScanPopup::ShowResults(HELEMENT toaster) {
  const htmlayout::dom::element body = Body(toaster);
  const std::u16string session = AttributeOf(body, "init_param");
  if (session.empty()) {
    return;
  }
  const std::u16string status = AttributeOf(body, "status");
  // The status written by attached() picks the view: "high_alert" gives "show_vir_found". Any
  // other word, or none, gives an empty view, and the results are still asked for.
  const std::u16string view = status == u"high_alert"  ? u"show_vir_found"
                              : status == u"low_alert" ? u"show_err_found"
                                                       : u"";
  // The toaster goes first, with no animation and no hold time. The session and view are copies by
  // now, so they do not depend on its elements.
  host_.CloseVisibleScanToaster(false, 0);
  host_.ShowScanResults(view, session);
}
