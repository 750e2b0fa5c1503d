/*
 * Passes the reboot question, its open state and the reminder on to rebootQuestion_, so that
 * callers going through the application share one state.
 */
#include "app/object/RebootQuestion.h"
#include "app/object/Zm5_App.h"

bool Zm5_App::RebootIfAsked(bool force, int32_t callerFlags, bool repeat) {
  return rebootQuestion_->Ask(force, callerFlags, repeat);
}

bool Zm5_App::IsRebootQuestionOpen() const { return rebootQuestion_->IsOpen(); }

void Zm5_App::SetRebootQuestionOpen(bool open) { rebootQuestion_->SetOpen(open); }

bool Zm5_App::ShowRebootReminder(int32_t callerFlags) { return rebootQuestion_->ShowRebootReminder(callerFlags); }
