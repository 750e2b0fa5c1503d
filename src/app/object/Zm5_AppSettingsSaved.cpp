// What the application does once a window has saved settings. The shields, the firewall and silent mode that
// take them over are not there yet, so the step is recorded for whoever watches the program's steps.

#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"

void Zm5_App::OnSettingsSaved() {
  app::RecordPendingStep("Zm5_App::OnSettingsSaved");
  ZmApp::OnSettingsSaved();
}
