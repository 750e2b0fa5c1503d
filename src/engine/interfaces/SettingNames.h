#pragma once

// The addresses of the engine settings the program reads and writes, each spelled once: a misspelt address
// reads as "not set" without an error, so every reader and writer of a setting shares the same name.
// Addresses with "***TaskGUID***" or "***ProviderINI***" go through the engine's task and provider calls.

namespace settings_keys {

// The scheme in front of every address; an adapter's definition names a setting by what follows it.
inline constexpr const char16_t* kScheme = u"zemrocfg://";
// The program's own store, whose settings downloaded content may stamp.
inline constexpr const char16_t* kProgramStore = u"zemrocfg://zemro5/";

// The user interface.
inline constexpr const char16_t* kUiLanguage = u"zemrocfg://zemro5/Languages/Engine";
inline constexpr const char16_t* kAnimateTrayIcon = u"zemrocfg://zemro5/UserInterface/AnimateIcon";
inline constexpr const char16_t* kShowTaskbarIcon = u"zemrocfg://zemro5/ZMVX/ShowTaskbarIcon";
inline constexpr const char16_t* kShowTunnelixIcon = u"zemrocfg://zemro5/Tunnelix/ShowIcon";
inline constexpr const char16_t* kShowUiAtStartup = u"zemrocfg://zemro5/Common/ShowUiAtStartup";
inline constexpr const char16_t* kShowRemoteElementAtStartup = u"zemrocfg://zemro5/Common/ShowPElmAtStartup";
inline constexpr const char16_t* kShowSetupOutro = u"zemrocfg://zemro5/Common/ShowSetupOutro";
inline constexpr const char16_t* kShowWelcomeScreen = u"zemrocfg://zemro5/Common/ShowWelcomeScreen";
inline constexpr const char16_t* kShowDropbox = u"zemrocfg://zemro5/Common/ShowDropbox";
inline constexpr const char16_t* kShowGoogleDrive = u"zemrocfg://zemro5/Common/ShowGDrive";
// One-shot requests and offers of the start.
inline constexpr const char16_t* kLaunchQuickScanAtStartup = u"zemrocfg://zemro5/Common/LaunchQuickScanAtStartup";
inline constexpr const char16_t* kShowChromeWebRepInstallOffer =
    u"zemrocfg://zemro5/Common/ShowChromeWebRepInstallOffer";
inline constexpr const char16_t* kWebSiteCookiesStored = u"zemrocfg://zemro5/Common/ZemroComCookiesStored";
inline constexpr const char16_t* kInstallMobileSecurity = u"zemrocfg://zemro5/Common/InstallMobileSecurity";
inline constexpr const char16_t* kCleanupServiceStartToaster = u"zemrocfg://zemro5/DustRanger/ServiceStartTimeToaster";
inline constexpr const char16_t* kMobileSecurityLastRefresh =
    u"zemrocfg://zemro5/Common/CanInstallMobileSecurityLastRefresh";
inline constexpr const char16_t* kMobileSecurityRefreshed =
    u"zemrocfg://zemro5/Common/CanInstallMobileSecurityRefreshed";
// Where the browser extension answers whether the mobile-security offer may be made.
inline constexpr const char16_t* kCanInstallMobileSecurity = u"zemrocfg://zemro5/Common/CanInstallMobileSecurity";
inline constexpr const char16_t* kDisableAccessibility = u"zemrocfg://zemro5/Common/DisableIaccessible";
inline constexpr const char16_t* kTutorialLastShownVersion = u"zemrocfg://zemro5/tutorial/PageLastShownVersion";
inline constexpr const char16_t* kTutorialExpirationDays = u"zemrocfg://zemro5/tutorial/ExpirationDays";
inline constexpr const char16_t* kShowRecommendationFeatures = u"zemrocfg://zemro5/Common/ShowRecommendationFeatures";
inline constexpr const char16_t* kUseSocialNetworkingFeatures = u"zemrocfg://zemro5/Common/UseSocialNetworkingFeatures";
inline constexpr const char16_t* kAppearanceRemoteContent = u"zemrocfg://zemro5/Common/AppearanceRemoteContent";
inline constexpr const char16_t* kCustomLogo = u"zemrocfg://zemro5/Common/CustomLogo";
inline constexpr const char16_t* kPopupDurationBlue = u"zemrocfg://zemro5/Common/PopupDurationBlue";
inline constexpr const char16_t* kPopupDurationGreen = u"zemrocfg://zemro5/Common/PopupDurationGreen";
inline constexpr const char16_t* kPopupDurationRed = u"zemrocfg://zemro5/Common/PopupDurationRed";
inline constexpr const char16_t* kPopupDurationOrange = u"zemrocfg://zemro5/Common/PopupDurationOrange";
inline constexpr const char16_t* kPopupDurationSandboxInfo = u"zemrocfg://zemro5/Common/PopupDurationSnxInfo";

// The main window's pages and what they ask.
inline constexpr const char16_t* kHomePageTiles = u"zemrocfg://zemro5/Common/HomePageTiles";
inline constexpr const char16_t* kReputationLevel = u"zemrocfg://zemro5/Common/GamificationRepBasic";
inline constexpr const char16_t* kDontUseChrome = u"zemrocfg://zemro5/Common/DontUseChrome";
inline constexpr const char16_t* kAskReboot = u"zemrocfg://zemro5/iZMS/AskReboot";

// Toasters, popups and the tray: what they ask once and what they remember.
inline constexpr const char16_t* kAutoSandboxShowProgress = u"zemrocfg://zemro5/Common/AutoSandboxShowProgress";
inline constexpr const char16_t* kDontShowWrongTimeToaster = u"zemrocfg://zemro5/Common/DontShowWrongTimeToaster";
inline constexpr const char16_t* kLastOldBrowserStart = u"zemrocfg://zemro5/Common/LastTimeIELaunched";
inline constexpr const char16_t* kShowOldBrowserWarning = u"zemrocfg://zemro5/Common/ShowOldIEWarningToaster";
inline constexpr const char16_t* kShredderPaths = u"zemrocfg://zemro5/Shredder/PathsList";
// The data shredder's settings, by name after this section.
inline constexpr const char16_t* kShredderSection = u"zemrocfg://zemro5/Shredder/";
// The counters the engine keeps for the program, by name after this section.
inline constexpr const char16_t* kOnlineCountersSection = u"zemrocfg://zemro5/Onlines/";

// How often the user did what the product counts: totals the program adds its own counts to.
inline constexpr const char16_t* kUiStatsGuiOpened = u"zemrocfg://zemro5/UiStats/GuiOpened";
inline constexpr const char16_t* kUiStatsSettingsOpened = u"zemrocfg://zemro5/UiStats/SettingsOpened";
inline constexpr const char16_t* kUiStatsSettingsAltered = u"zemrocfg://zemro5/UiStats/SettingsAltered";
inline constexpr const char16_t* kUiStatsLikeThisAppClicked = u"zemrocfg://zemro5/UiStats/LikeThisAppClicked";
inline constexpr const char16_t* kUiStatsOndemandScanInvoked = u"zemrocfg://zemro5/UiStats/OndemandScanInvoked";
inline constexpr const char16_t* kUiStatsCustomScanCreated = u"zemrocfg://zemro5/UiStats/CustomScanCreated";
inline constexpr const char16_t* kUiStatsBootTimeScanOffered = u"zemrocfg://zemro5/UiStats/BootTimeScanOffered";
inline constexpr const char16_t* kUiStatsBootTimeScanAccepted = u"zemrocfg://zemro5/UiStats/BootTimeScanAccepted";
inline constexpr const char16_t* kUiStatsHelpOpened = u"zemrocfg://zemro5/UiStats/HelpOpened";

// The program's own log.
inline constexpr const char16_t* kDebugLogging = u"zemrocfg://zemro5/Common/DebugLogging";
inline constexpr const char16_t* kLogMaxSize = u"zemrocfg://zemro5/Common/LogMaxSize";

// Accounts, licence and remote content.
inline constexpr const char16_t* kInstallTime = u"zemrocfg://zemro5/Common/InstallTime";
inline constexpr const char16_t* kAccountUid = u"zemrocfg://zemro5/Common/AccountUID";
inline constexpr const char16_t* kAccountEmail = u"zemrocfg://zemro5/Common/AccountEmail";
inline constexpr const char16_t* kAccountUserId = u"zemrocfg://zemro5/Common/AccountUserID";
inline constexpr const char16_t* kPairRegistration = u"zemrocfg://zemro5/Common/PairRegistration";
inline constexpr const char16_t* kLimitAccessForGuestAccount = u"zemrocfg://zemro5/Common/LimitAccessForGuestAccount";
inline constexpr const char16_t* kFreeInBusiness = u"zemrocfg://zemro5/Common/FreeInBusiness";
inline constexpr const char16_t* kServerLastContact = u"zemrocfg://zemro5/Common/SBCLastContact";
inline constexpr const char16_t* kWebSiteCookies = u"zemrocfg://zemro5/Common/ZemroComCookies";
inline constexpr const char16_t* kComputersInAd = u"zemrocfg://zemro5/Lan/ComputersInAD";
inline constexpr const char16_t* kComputersInAdLastTime = u"zemrocfg://zemro5/Lan/ComputersInADLastTime";
inline constexpr const char16_t* kWinSatSystemScore = u"zemrocfg://zemro5/Common/WinSatSystem";
inline constexpr const char16_t* kWinSatProcessorScore = u"zemrocfg://zemro5/Common/WinSatCPU";

// Protection.
inline constexpr const char16_t* kVirusDefinitionsUpdate = u"zemrocfg://zemro5/Common/VPSUpdate";
inline constexpr const char16_t* kSelfDefense = u"zemrocfg://zemro5/SelfDefense/SelfDefense";
inline constexpr const char16_t* kHardenedMode = u"zemrocfg://zemro5/Common/HardenedMode";
inline constexpr const char16_t* kExcludedHashes = u"zemrocfg://exclusions/Global/ExcludeHashes";
inline constexpr const char16_t* kExcludedFiles = u"zemrocfg://exclusions/Global/ExcludeFiles";
inline constexpr const char16_t* kAutoSandboxExcludedFiles = u"zemrocfg://exclusions/Autosandbox/ExcludedFiles";
inline constexpr const char16_t* kCommunity = u"zemrocfg://zemro5/Common/PropertyCommunity";
inline constexpr const char16_t* kSubmitFileToVirusLab = u"zemrocfg://zemro5/Common/SubmitFileToViruslab";
inline constexpr const char16_t* kStreamingUpdates = u"zemrocfg://zemro5/Common/StreamingUpdates";
inline constexpr const char16_t* kReputationServices = u"zemrocfg://zemro5/Common/ReputationServices";
inline constexpr const char16_t* kAntispamPowerbar = u"zemrocfg://zemro5/Common/PropertyPowerbarAntiSpam";

// The shields' own settings, and those every shield has, which go through the engine's provider calls.
inline constexpr const char16_t* kFileShieldScanExceptions = u"zemrocfg://FileSystemShield/FileSystem/ScanExceptions";
inline constexpr const char16_t* kFileShieldScanOnWriteDefault =
    u"zemrocfg://FileSystemShield/FileSystem/ScanOnWriteDefault";
inline constexpr const char16_t* kFileShieldScanOnWriteCustomExtensions =
    u"zemrocfg://FileSystemShield/FileSystem/ScanOnWriteCustomExtensions";
inline constexpr const char16_t* kFileShieldScanOnWriteAllFiles =
    u"zemrocfg://FileSystemShield/FileSystem/ScanOnWriteAllFiles";
inline constexpr const char16_t* kNetworkShieldShowPopup = u"zemrocfg://NetworkShield/NetworkShield/ShowPopup";
inline constexpr const char16_t* kWebShieldUrlBlocking = u"zemrocfg://WebShield/WebScanner/URLBlocking";
inline constexpr const char16_t* kShieldScansPup = u"zemrocfg://***ProviderINI***/Common/ScanPUP";
// 1 while the shield is to run, 0 once the user switched it off for good.
inline constexpr const char16_t* kProviderEnabled = u"zemrocfg://***ProviderINI***/Common/ProviderEnabled";
inline constexpr const char16_t* kProviderReport = u"zemrocfg://***ProviderINI***/Common/Report";
// A shield's settings by key after this section.
inline constexpr const char16_t* kProviderSection = u"zemrocfg://***ProviderINI***/Common/";

// The scan tasks' settings, which go through the engine's task calls.
inline constexpr const char16_t* kTaskScansPup = u"zemrocfg://zemro5/***TaskGUID***/ScanPUP";
inline constexpr const char16_t* kTaskImage = u"zemrocfg://zemro5/***TaskGUID***/TaskImage";
inline constexpr const char16_t* kServerTask = u"zemrocfg://zemro5/***TaskGUID***/ServerTask";
inline constexpr const char16_t* kTaskLabel = u"zemrocfg://zemro5/***TaskGUID***/Label";
inline constexpr const char16_t* kTaskComment = u"zemrocfg://zemro5/***TaskGUID***/Comment";
// "None" when the task writes no report.
inline constexpr const char16_t* kTaskReport = u"zemrocfg://zemro5/***TaskGUID***/Report";
// ";"-separated, quoted with double quotes; the part "Interactive" asks the user for a folder at each start.
inline constexpr const char16_t* kTaskScanAreas = u"zemrocfg://zemro5/***TaskGUID***/ScanAreas";
// 1 for the tasks the product comes with.
inline constexpr const char16_t* kTaskDefaultTask = u"zemrocfg://zemro5/***TaskGUID***/DefaultTask";
inline constexpr const char16_t* kTaskSchedulerEnabled = u"zemrocfg://zemro5/***TaskGUID***/SchedulerEnabled";
// Nonzero hides a task from the scan page's list; BccTask only in the edition that has such tasks.
inline constexpr const char16_t* kTaskDeleted = u"zemrocfg://zemro5/***TaskGUID***/Deleted";
inline constexpr const char16_t* kTaskSpecialTask = u"zemrocfg://zemro5/***TaskGUID***/SpecialTask";
inline constexpr const char16_t* kTaskTemporaryTask = u"zemrocfg://zemro5/***TaskGUID***/TemporaryTask";
inline constexpr const char16_t* kTaskBccTask = u"zemrocfg://zemro5/***TaskGUID***/BccTask";
// A scan task's settings by key after this section.
inline constexpr const char16_t* kTaskSection = u"zemrocfg://zemro5/***TaskGUID***/";

// Scans outside the tasks: the boot-time scan, the rescue disc and the home network's.
inline constexpr const char16_t* kBootTimeScanAreas = u"zemrocfg://zemro5/Common/BootTimeScanAreas";
inline constexpr const char16_t* kBootTimeScanOffered = u"zemrocfg://cleaning/Offers/BootTimeScan";
inline constexpr const char16_t* kRescueDiskOffered = u"zemrocfg://cleaning/Offers/RescueDisk";
inline constexpr const char16_t* kHomeNetworkType = u"zemrocfg://zemro5/Hns/NetworkType";

// The firewall.
inline constexpr const char16_t* kFirewallAllowFriends = u"zemrocfg://Firewall/Firewall/AllowFriends";
inline constexpr const char16_t* kInternetLock = u"zemrocfg://Firewall/Firewall/InternetLock";
inline constexpr const char16_t* kFirewallPowerbar = u"zemrocfg://zemro5/Common/PropertyPowerbarFirewall";
inline constexpr const char16_t* kSilentMode = u"zemrocfg://zemro5/Common/PropertySilent";

// The VPN and the secure DNS.
inline constexpr const char16_t* kTunnelixPreferredServer = u"zemrocfg://zemro5/Tunnelix/PreferredServer";
inline constexpr const char16_t* kTunnelixToasterExcludedSsids =
    u"zemrocfg://zemro5/Tunnelix/DontShowTunnelixToasterForSSID";
inline constexpr const char16_t* kSecureDnsState = u"zemrocfg://zemro5/Common/SecureDNSstate";
inline constexpr const char16_t* kSandmoorFirewallRule = u"zemrocfg://zemro5/Common/SandmoorFwRule";

// What remote-content requests tell the service besides the settings named elsewhere here.
inline constexpr const char16_t* kAllowOfferPopups = u"zemrocfg://zemro5/Common/AllowOfferPopups";
inline constexpr const char16_t* kCompatibleInstall = u"zemrocfg://zemro5/Common/CompatibleInstall";
inline constexpr const char16_t* kGeoIpCountry = u"zemrocfg://zemro5/Common/GeoIPCountryShort";
inline constexpr const char16_t* kGeoIpTimeZone = u"zemrocfg://zemro5/Common/GeoIPTimeZone";
inline constexpr const char16_t* kConfigurationName = u"zemrocfg://zemro5/Corvale/ConfigName";
inline constexpr const char16_t* kConfigurationVersion = u"zemrocfg://zemro5/Corvale/ConfigVersion";
// The engine's own spelling of the section.
inline constexpr const char16_t* kBusinessConsoleSeen = u"zemrocfg://zemro5/BussinessConsole/SeenMagicBusinessPattern";

// The cleanup's settings by key after this section.
inline constexpr const char16_t* kDustRangerSection = u"zemrocfg://zemro5/DustRanger/";

// The components a user may switch off.
inline constexpr const char16_t* kSoftwareHealthEnabled = u"zemrocfg://zemro5/SoftwareHealth/Enabled";
inline constexpr const char16_t* kTunnelixEnabled = u"zemrocfg://zemro5/Tunnelix/Enabled";
inline constexpr const char16_t* kSandboxEnabled = u"zemrocfg://zemro5/SandBox/Enabled";
inline constexpr const char16_t* kSandmoorEnabled = u"zemrocfg://zemro5/Sandmoor/Enabled";
inline constexpr const char16_t* kDataShredderEnabled = u"zemrocfg://zemro5/DataShredder/Enabled";
inline constexpr const char16_t* kBrowserCleanupEnabled = u"zemrocfg://zemro5/BrowserCleanup/Enabled";
// How the browser clean-up runs on its own (1 unless set: it checks silently in the background); the tools page
// switches it with the component.
inline constexpr const char16_t* kBrowserCleanupScheduledMode = u"zemrocfg://zemro5/BrowserCleanup/ScheduledMode";
inline constexpr const char16_t* kDustRangerComponentEnabled = u"zemrocfg://zemro5/DustRanger/ComponentEnabled";
inline constexpr const char16_t* kDustRangerEnabled = u"zemrocfg://zemro5/DustRanger/Enabled";
inline constexpr const char16_t* kRoamdeskEnabled = u"zemrocfg://zemro5/Roamdesk/Enabled";
inline constexpr const char16_t* kRemoteAssistanceEnabled = u"zemrocfg://zemro5/RemoteAssistance/Enabled";
inline constexpr const char16_t* kRescueDiskEnabled = u"zemrocfg://zemro5/RescueDisk/Enabled";
inline constexpr const char16_t* kHomeNetworkSecurityEnabled = u"zemrocfg://zemro5/Hns/Enabled";
inline constexpr const char16_t* kFirewallEnabled = u"zemrocfg://zemro5/Firewall/Enabled";

// The smart scan's choice of stages ("BCL": the browsers), the clean-up's answer to its boot offer, and the
// browser scan's progress and findings as the engine keeps them.
inline constexpr const char16_t* kSmartScanViruses = u"zemrocfg://zemro5/SmartScan/VirusesEnabled";
inline constexpr const char16_t* kSmartScanCleanup = u"zemrocfg://zemro5/SmartScan/DustRangerEnabled";
inline constexpr const char16_t* kSmartScanBrowsers = u"zemrocfg://zemro5/SmartScan/BCL";
inline constexpr const char16_t* kSmartScanUpdates = u"zemrocfg://zemro5/SmartScan/UpdatesEnabled";
inline constexpr const char16_t* kSmartScanHomeDevices = u"zemrocfg://zemro5/SmartScan/HnsEnabled";
inline constexpr const char16_t* kDustRangerCleaningResult = u"zemrocfg://zemro5/DustRanger/CleaningResult";
// The clean-up service's results; while all five hold their defaults it has produced none.
inline constexpr const char16_t* kDustRangerBloatware = u"zemrocfg://zemro5/DustRanger/Bloatware";
inline constexpr const char16_t* kDustRangerServices = u"zemrocfg://zemro5/DustRanger/Services";
inline constexpr const char16_t* kDustRangerToolbars = u"zemrocfg://zemro5/DustRanger/Toolbars";
inline constexpr const char16_t* kDustRangerTweaks = u"zemrocfg://zemro5/DustRanger/Tweaks";
inline constexpr const char16_t* kDustRangerGarbage = u"zemrocfg://zemro5/DustRanger/Garbage";

// What a support package holds ("Fulldupms" is the engine's own spelling).
inline constexpr const char16_t* kSupportSystemInfo = u"zemrocfg://zemro5/Support/SystemInfo";
inline constexpr const char16_t* kSupportSystemLog = u"zemrocfg://zemro5/Support/SystemLog";
inline constexpr const char16_t* kSupportMinidumps = u"zemrocfg://zemro5/Support/Minidumps";
inline constexpr const char16_t* kSupportFullDumps = u"zemrocfg://zemro5/Support/Fulldupms";
inline constexpr const char16_t* kSupportUsePassword = u"zemrocfg://zemro5/Support/UsePassword";
inline constexpr const char16_t* kSupportLatestPackage = u"zemrocfg://zemro5/Support/LatestPackage";
// The upload login's pass phrase; the program's own phrase when the setting has none.
inline constexpr const char16_t* kSupportUploadPassword = u"zemrocfg://zemro5/Support/UploadPassword";

// The settings password: the master switch and the areas it guards.
inline constexpr const char16_t* kPasswordEnabled = u"zemrocfg://zemro5/Common/PasswordEnabled";
inline constexpr const char16_t* kPasswordProtectionSettings = u"zemrocfg://zemro5/Common/PasswordProtSettings";
inline constexpr const char16_t* kPasswordScanSettings = u"zemrocfg://zemro5/Common/PasswordScanSettings";
inline constexpr const char16_t* kPasswordSettings = u"zemrocfg://zemro5/Common/PasswordSettings";
inline constexpr const char16_t* kPasswordUserInterface = u"zemrocfg://zemro5/Common/PasswordUI";
inline constexpr const char16_t* kPasswordScan = u"zemrocfg://zemro5/Common/PasswordScan";
inline constexpr const char16_t* kPasswordUpdate = u"zemrocfg://zemro5/Common/PasswordUpdate";
inline constexpr const char16_t* kPasswordChest = u"zemrocfg://zemro5/Common/PasswordChest";
inline constexpr const char16_t* kPasswordImportExport = u"zemrocfg://zemro5/Common/PasswordImex";
inline constexpr const char16_t* kPasswordFirewall = u"zemrocfg://zemro5/Common/PasswordFirewall";

// 0 lets users without administrator rights install the software updater's system-wide updates.
inline constexpr const char16_t* kSystemUpdatesForAdminOnly =
    u"zemrocfg://zemro5/SoftwareHealth/SystemUpdatesForAdminOnly";
// Nonzero while the software-health service installs updates by itself.
inline constexpr const char16_t* kSoftwareHealthAutoUpdate = u"zemrocfg://zemro5/SoftwareHealth/AutoUpdate";
// Nonzero while the software-health service downloads updates by itself.
inline constexpr const char16_t* kSoftwareHealthAutoDownload = u"zemrocfg://zemro5/SoftwareHealth/AutoDownload";
// Nonzero lets the software updater ask for its update toaster.
inline constexpr const char16_t* kSoftwareHealthShowPopups = u"zemrocfg://zemro5/SoftwareHealth/ShowPopups";
// Nonzero keeps popups away while a full-screen application runs.
inline constexpr const char16_t* kPropertySilentFullscreen = u"zemrocfg://zemro5/Common/PropertySilentFullscreen";

// The remote control's own password.
inline constexpr const char16_t* kRemoteControlPasswordEnabled = u"zemrocfg://zemro5/Common/ZRCPasswordEnabled";
inline constexpr const char16_t* kRemoteControlPassword = u"zemrocfg://zemro5/Common/ZRCPassword";
// Remote assistance: the library's log file under the log folder, and the connection speed asked for.
inline constexpr const char16_t* kRemoteAssistanceLogFilePath = u"zemrocfg://zemro5/RemoteAssistance/LogFilePath";
inline constexpr const char16_t* kRemoteAssistanceSpeed = u"zemrocfg://zemro5/RemoteAssistance/Speed";

}  // namespace settings_keys
