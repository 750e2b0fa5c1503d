/*
 * Draws the box of the boot-time scan, where Update loads the caption and then has Fill write the
 * task id and the schedule check box, returning false on each path.
 */
#include "scan/CBoottimeScankBox.h"

#include "hlengine/Value.h"
#include "scan/ScanTasks.h"

CBoottimeScankBox::CBoottimeScankBox(TaskBoxHost& host, bool special, bool areasLabel)
    : CTaskBox(host, kBootTimePseudoTaskId, u"boottime", special, areasLabel) {}

bool CBoottimeScankBox::Update(HELEMENT, bool, TaskBoxOwner*) {
  if (!ApplyDefaultMarker() || !Caption().is_valid()) {
    return false;
  }
  // The template comes first, because the status row and the check box are looked up inside it.
  LoadCaptionTemplate(u"scanbox_capt_boottime");
  SetStatusElement(Caption().find_first("#boottime_statusrow"));
  DropProgressElements();
  Fill();
  return false;
}

void CBoottimeScankBox::Fill() {
  htmlayout::dom::element caption = Caption();
  if (!caption.is_valid()) {
    return;
  }
  caption.set_attribute("taskID", Task().c_str());
  if (htmlayout::dom::element schedule = caption.find_first("#schedule_now"); schedule.is_valid()) {
    schedule.set_value(json::value(Host().IsBootTimeScanScheduled()));
  }
}
