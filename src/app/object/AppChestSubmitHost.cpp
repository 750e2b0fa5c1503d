/*
 * Registers itself as the chest's submit host when made and forwards each request to the settings'
 * dialog with the application's context.
 */
#include "app/object/AppChestSubmitHost.h"

#include "settings/submit/ShowSubmitFileDialog.h"

AppChestSubmitHost::AppChestSubmitHost(ZmAppContext& context) : context_(context) { UseChestSubmitHost(this); }

AppChestSubmitHost::~AppChestSubmitHost() {
  // A host registered later has taken over, and clearing without this test would unregister that
  // one.
  if (CurrentChestSubmitHost() == this) {
    UseChestSubmitHost(nullptr);
  }
}

DWORD AppChestSubmitHost::ShowSubmitFileDialog(settings::SubmitRequest& request, bool useHtml) {
  return settings::ShowSubmitFileDialog(context_, &request, useHtml);
}
