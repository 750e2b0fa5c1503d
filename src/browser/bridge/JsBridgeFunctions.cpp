/*
 * Ties the names that pages call to the functions that serve them, which the included headers
 * declare by subject. All entries share one signature, so a caller can look a name up and call the
 * function without knowing what it does. A new function needs a declaration in an included header
 * and an entry here.
 */
#include "browser/bridge/JsBridgeFunctions.h"

#include "browser/bridge/CounterFunctions.h"
#include "browser/bridge/EngineResultFunctions.h"
#include "browser/bridge/MobileAppFunctions.h"
#include "browser/bridge/ProductFunctions.h"
#include "browser/bridge/SettingFunctions.h"
#include "browser/bridge/StatusFunctions.h"
#include "browser/bridge/TrackEventFunctions.h"
#include "browser/bridge/VisitDomFunctions.h"
#include "browser/bridge/WindowFunctions.h"

// The map keeps one entry per name, so a repeated name would be dropped without an error. Static
// initializers in other source files must not read the table, because it may not be built yet when
// they run.
const std::map<std::u16string, JsBridgeFunction> JsBridgeFunctions = {
    {u"GetProgramMainStatus", &JsGetProgramMainStatus},
    {u"GetProgramGlobalState", &JsGetProgramGlobalState},
    {u"GetProduct", &JsGetProduct},
    {u"GetProperty", &JsGetProperty},
    {u"SetProperty", &JsSetProperty},
    {u"ZmCommand", &JsZmCommand},
    {u"zmCommand", &JsZmCommand},
    {u"ZmMessageBox", &JsZmMessageBox},
    {u"InitWindow", &JsInitWindow},
    {u"ReloadIPM", &JsReloadIPM},
    {u"TrackEvent", &JsTrackEvent},
    {u"GetSimpleCounter", &JsGetSimpleCounter},
    {u"GetHNSResults", &JsGetHNSResults},
    {u"GetSkipfastResults", &JsGetSkipfastResults},
    {u"ShouldDisplayOfferForProduct", &JsShouldDisplayOfferForProduct},
    {u"getDPIScalingFactor", &JsGetDPIScalingFactor},
    {u"GetSecureDNSState", &JsGetSecureDNSState},
    {u"GetPUPState", &JsGetPUPState},
    {u"SetPUPState", &JsSetPUPState},
    {u"CanInstallMobileApp", &JsCanInstallMobileApp},
    {u"visitDOM", &JsVisitDOM},
    {u"DoesComponentExist", &JsDoesComponentExist},
};
