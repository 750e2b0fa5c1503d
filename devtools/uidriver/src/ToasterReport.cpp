/*
 * Reads the toaster manager's open popups and turns their state into an answer and into text for
 * the driver's report. The driver asks ToastersMoving before it takes pictures and holds them back
 * while that is true, then prints ToasterLines. Neither function changes a toaster or keeps
 * anything between calls.
 */
#include "ToasterReport.h"

#include "notify/core/ZmToasterManager.h"
#include "notify/toasters/ZmHtm_Popup.h"

namespace uidriver {
namespace {

const char* StateName(int32_t state) {
  switch (state) {
    case kToasterClosed:
      return "closed";
    case kToasterCreated:
      return "waiting";
    case kToasterSlidingIn:
      return "sliding in";
    case kToasterShown:
      return "shown";
    case kToasterSlidingOut:
      return "sliding out";
    default:
      return "unknown";
  }
}

std::string Rectangle(const RECT& rect) {
  return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + ", " +
         std::to_string(rect.bottom) + ")";
}

std::string PageLabel(const ZmToaster& toaster) {
  // A toaster of another class has no pages, so its line ends after the rectangle.
  const auto* window = dynamic_cast<const ZmHtm_Popup*>(&toaster);
  if (window == nullptr) {
    return "";
  }
  // PageIndex counts from zero: index 0 of 2 pages reads ", page 1 / 2".
  return ", page " + std::to_string(window->PageIndex() + 1) + " / " + std::to_string(window->PageCount());
}

}  // namespace

bool ToastersMoving(const ZmToasterManager& toasters) {
  for (const ZmToaster* toaster : toasters.OpenPopups()) {
    const int32_t state = toaster->State();
    // A toaster without a window is passed over whatever its state, so it cannot hold up the run.
    if (toaster->Handle() != nullptr &&
        (state == kToasterCreated || state == kToasterSlidingIn || state == kToasterSlidingOut)) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> ToasterLines(const ZmToasterManager& toasters) {
  const std::vector<ZmToaster*> open = toasters.OpenPopups();
  std::vector<std::string> lines;
  for (size_t index = 0; index < open.size(); ++index) {
    const ZmToaster& toaster = *open[index];
    lines.push_back("toaster " + std::to_string(index + 1) + " of " + std::to_string(open.size()) + ": type " +
                    std::to_string(toaster.MessageType()) + ", " + StateName(toaster.State()) + ", " +
                    Rectangle(toaster.WindowRect()) + PageLabel(toaster));
  }
  return lines;
}

}  // namespace uidriver
