#include "app/object/AppUpdateHost.h"

#include "app/object/Zm5_App.h"

UpdateStatusQuery& AppUpdateHost::UpdateStatus() { return *app_.UpdateStatus(); }

bool AppUpdateHost::ShowUpdateInterstitial(int32_t elementId) { return app_.ShowUpdateInterstitial(elementId); }
