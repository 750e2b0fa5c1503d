#pragma once

// The settings page's language choice (its "#language_combo") and the "install_lang" command, which lets an
// administrator pick the languages to install or remove. The installation runs on a thread of its own over a
// copy of the list; what it changes on the page comes back as a task for the UI thread, applied only while
// the behaviour is still attached.

#include <memory>
#include <string_view>
#include <thread>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

inline constexpr UINT_PTR kLanguagesRefillReason = 17;
inline constexpr DWORD kLanguagesInstallCancelled = 1223;

class ZmAppContext;

class ZmBehav_SettingsLanguages : public ZmBehav {
 public:
  explicit ZmBehav_SettingsLanguages(ZmAppContext& application);
  // Waits for a running installation.
  ~ZmBehav_SettingsLanguages() override;
  ZmBehav_SettingsLanguages(const ZmBehav_SettingsLanguages&) = delete;
  ZmBehav_SettingsLanguages& operator=(const ZmBehav_SettingsLanguages&) = delete;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  // UI thread: the installation has ended with the engine's result.
  void OnInstallFinished(DWORD result);
  bool InstallRunning() const { return worker_.joinable(); }

 protected:
  // The set-up dialog over the element's window; IDOK when the user confirmed the choice.
  virtual INT_PTR RunSetupDialog(HWND parent);

 private:
  void StartInstall(HWND window);
  void ReturnToWindow();
  void ShowInstallError(DWORD result);

  ZmAppContext& application_;
  bool attached_ = false;
  htmlayout::dom::element element_;
  std::thread worker_;
  // Tasks posted by the worker hold it weakly, so a task that outlives the behaviour does nothing.
  std::shared_ptr<ZmBehav_SettingsLanguages*> self_ = std::make_shared<ZmBehav_SettingsLanguages*>(this);
};
