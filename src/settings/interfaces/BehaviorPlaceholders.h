#pragma once

// The behaviours of the settings pages whose classes are still to come: each answers to its name and
// handles nothing until its class replaces the alias.

#include "behaviors/ZmBehav_Placeholder.h"

using ZmBehav_PropertySlider = ZmBehav_Placeholder<"ZmBehav_PropertySlider">;
using ZmBehav_PropertyControl = ZmBehav_Placeholder<"ZmBehav_PropertyControl">;
using ZmBehav_PropertyCheckboxGroup = ZmBehav_Placeholder<"ZmBehav_PropertyCheckboxGroup">;
using ZmBehav_PropertyList = ZmBehav_Placeholder<"ZmBehav_PropertyList">;
using ZmBehav_PropertyListTree = ZmBehav_Placeholder<"ZmBehav_PropertyListTree">;
using ZmBehav_PropertyListExclud = ZmBehav_Placeholder<"ZmBehav_PropertyListExclud">;
using ZmBehav_PropertyListAlerts = ZmBehav_Placeholder<"ZmBehav_PropertyListAlerts">;
using ZmBehav_PropertyListSSL = ZmBehav_Placeholder<"ZmBehav_PropertyListSSL">;
using ZmBehav_PropertyListFWAddresses = ZmBehav_Placeholder<"ZmBehav_PropertyListFWAddresses">;
using ZmBehav_PropertyListFWPacketRules = ZmBehav_Placeholder<"ZmBehav_PropertyListFWPacketRules">;
using ZmBehav_PropertyListSandmoor = ZmBehav_Placeholder<"ZmBehav_PropertyListSandmoor">;
using ZmBehav_PropertyScheduler = ZmBehav_Placeholder<"ZmBehav_PropertyScheduler">;
using ZmBehav_PropertySSaver = ZmBehav_Placeholder<"ZmBehav_PropertySSaver">;
using ZmBehav_PropertySnxBorder = ZmBehav_Placeholder<"ZmBehav_PropertySnxBorder">;
using ZmBehav_PropertySnxCopyLimit = ZmBehav_Placeholder<"ZmBehav_PropertySnxCopyLimit">;
using ZmBehav_PropertyVirusAction = ZmBehav_Placeholder<"ZmBehav_PropertyVirusAction">;
using ZmBehav_SettingsLanguages = ZmBehav_Placeholder<"ZmBehav_SettingsLanguages">;
using ZmBehav_PropertyProxySettings = ZmBehav_Placeholder<"ZmBehav_PropertyProxySettings">;
using ZmBehav_Validation = ZmBehav_Placeholder<"ZmBehav_Validation">;
using ZmBehav_PopupDataExchange = ZmBehav_Placeholder<"ZmBehav_PopupDataExchange">;
using ZmBehav_GlobalExclusions = ZmBehav_Placeholder<"ZmBehav_GlobalExclusions">;
using ZmBehav_WordWrap = ZmBehav_Placeholder<"ZmBehav_WordWrap">;
using ZmBehav_PropertyListFileExclusions = ZmBehav_Placeholder<"ZmBehav_PropertyListFileExclusions">;
using ZmBehav_PropertyPUPScanning = ZmBehav_Placeholder<"ZmBehav_PropertyPUPScanning">;
