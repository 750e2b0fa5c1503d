#pragma once

// What browser-side code asks of the application: its resource loader and module, the shell, the
// remote-content log, named UI values, its folders, the UI language and the usage tracking. The program's application
// object and the browser process's derive from it; the one alive is the process-wide UIApp.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "htmlui/resources/ResourceLoader.h"
#include "notify/core/UsageTracker.h"
#include "remotecontent/services/Loggers.h"

class UIApp : public UsageTracker {
 public:
  // Without a loader the default one is made (which throws when the program's path cannot be read).
  explicit UIApp(std::unique_ptr<kdw::common_ui::ResourceLoader> loader = nullptr);
  virtual ~UIApp();
  UIApp(const UIApp&) = delete;
  UIApp& operator=(const UIApp&) = delete;

  // The current one; null when there is none.
  static UIApp* Current();

  virtual kdw::common_ui::ResourceLoader* GetResourceLoader();
  // The program's module; none here, the browser part keeps it.
  virtual HINSTANCE GetInstanceHandle();
  // The shell's "open" verb on the URL or file, shown normally.
  virtual void OpenUrl(const std::u16string& url);
  // One line of the remote-content log; nothing here.
  virtual void WriteRemoteContentLog(LPCWSTR text);
  // The named UI value as text into `out` when given; false here.
  virtual bool GetUiValueText(LPCWSTR name, std::u16string* out);
  // The program's folder without a trailing "\"; empty when the program's path cannot be read.
  virtual std::u16string GetProgramFolder();
  // The user's roaming application-data folder, made when missing; empty on failure.
  virtual std::u16string GetAppDataFolder();
  // A Windows language id (LANGID).
  virtual WORD GetUILanguage();
  int TrackEvent(int32_t kind, LPCWSTR category, LPCWSTR action, LPCWSTR label) override;

  // The ISO 639 name of the UI language; "tw" for Traditional Chinese (1028), "en" when the system has none.
  std::u16string GetLanguageCode();
  kdw::ui::logs::Loggers& GetLoggers() { return *loggers_; }

 private:
  std::unique_ptr<kdw::ui::logs::Loggers> loggers_;
  std::unique_ptr<kdw::common_ui::ResourceLoader> loader_;
};
