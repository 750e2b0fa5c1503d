#pragma once

// The program update with the remote-content page the engine may want before it, the UI language's installation,
// installers from an address and the Dropbox offer's follow-up.

#include <memory>
#include <string>

#include "crt/WinTypes.h"

class LanguageSwitch;
class ParamMap;
class UpdateInterstitialOutcome;
class UpdateStatusQuery;
class Zm5_MainWnd;
class ZmApp;
class ZmAppContext;
class ZmPopupManager;

class ProgramUpdates {
 public:
  // `framework`: the application's open HTML windows, among them the settings window. `mainWindow`: the
  // application's main window object, made after this object and gone before it. `status` keeps the update query's
  // last answer for the pages.
  ProgramUpdates(ZmAppContext& context, ZmApp& framework, const std::unique_ptr<Zm5_MainWnd>& mainWindow,
                 ZmPopupManager& popups, LanguageSwitch& languages, UpdateStatusQuery& status,
                 UpdateInterstitialOutcome& interstitial)
      : context_(context),
        framework_(framework),
        mainWindow_(mainWindow),
        popups_(popups),
        languages_(languages),
        status_(status),
        interstitial_(interstitial) {}
  ProgramUpdates(const ProgramUpdates&) = delete;
  ProgramUpdates& operator=(const ProgramUpdates&) = delete;

  // Shows the main window, starts the program update unless it already runs, and opens the update settings.
  void UpdateProgram();
  // The remote-content page the engine wants before a program update, else the update at once.
  void UpdateProgramOrShowInterstitial();
  // `argument`: the language id in decimal; nothing for none, 0 or no number. The language is stored and loaded
  // only when the installer finished with exit code 0.
  void InstallLanguage(const std::u16string& argument, HWND window);
  // "silent" 1 downloads and runs the installer on a worker, unless the command comes from remote content;
  // otherwise the installation dialog runs, asking first unless "ask" is given and not 1.
  void InstallFromUrl(const ParamMap& parameters, bool fromRemoteContent);
  void InstallDropbox();

 private:
  ZmAppContext& context_;
  ZmApp& framework_;
  const std::unique_ptr<Zm5_MainWnd>& mainWindow_;
  ZmPopupManager& popups_;
  LanguageSwitch& languages_;
  UpdateStatusQuery& status_;
  UpdateInterstitialOutcome& interstitial_;
};
