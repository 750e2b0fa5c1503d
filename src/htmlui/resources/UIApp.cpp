/*
 * Supplies default answers to what browser code asks of the application and registers the object
 * as the process-wide one. The constructor makes the loggers and the loader before it registers,
 * and the destructor withdraws the registration before it releases them. Derived classes override
 * the virtual methods, and GetLanguageCode follows whatever language they report.
 */
#include "htmlui/resources/UIApp.h"

#include <array>

#include "crt/Locale.h"
#include "fs/KnownFolders.h"
#include "shell/Shell.h"
#include "utilities/ModuleFolder.h"
#include "win32/WindowStyles.h"

namespace {

constexpr LANGID kTraditionalChinese = 1028;
constexpr LANGID kEnglish = 1033;

UIApp* current = nullptr;

std::u16string TextOrEmpty(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

UIApp::UIApp(std::unique_ptr<kdw::common_ui::ResourceLoader> loader)
    : loggers_(std::make_unique<kdw::ui::logs::Loggers>()),
      loader_(loader != nullptr ? std::move(loader) : std::make_unique<kdw::common_ui::ResourceLoader>()) {
  // Reached only when both members exist: if making the default loader throws, the earlier current
  // object stays registered.
  current = this;
}

UIApp::~UIApp() {
  // An object constructed later may have taken over the pointer; its registration must survive
  // this one's end.
  if (current == this) {
    current = nullptr;
  }
  loader_.reset();
  loggers_.reset();
}

UIApp* UIApp::Current() { return current; }

kdw::common_ui::ResourceLoader* UIApp::GetResourceLoader() { return loader_.get(); }

HINSTANCE UIApp::GetInstanceHandle() { return nullptr; }

void UIApp::OpenUrl(const std::u16string& url) {
  ShellExecuteW(nullptr, u"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void UIApp::WriteRemoteContentLog(LPCWSTR) {}

bool UIApp::GetUiValueText(LPCWSTR, std::u16string*) { return false; }

std::u16string UIApp::GetProgramFolder() {
  std::u16string folder = GetModuleFolderPath(u"");
  if (!folder.empty()) {
    // Drops the last character unseen, so this relies on GetModuleFolderPath ending its result
    // with a separator.
    folder.pop_back();
  }
  return folder;
}

std::u16string UIApp::GetAppDataFolder() {
  std::array<char16_t, MAX_PATH> path{};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path.data()) != S_OK) {
    return {};
  }
  return path.data();
}

WORD UIApp::GetUILanguage() { return kEnglish; }

int UIApp::TrackEvent(int32_t kind, LPCWSTR category, LPCWSTR action, LPCWSTR label) {
  // The result is 0 whether or not the event is logged, so it tells callers nothing about the
  // logging.
  if (!loggers_->WorkerRunning()) {
    return 0;
  }
  // Null parts become empty but keep their slash: category "a" with a null action gives "/a/".
  const std::u16string text = u"/" + TextOrEmpty(category) + u"/" + TextOrEmpty(action);
  loggers_->Log(kind, text.c_str(), TextOrEmpty(label).c_str());
  return 0;
}

std::u16string UIApp::GetLanguageCode() {
  const LANGID language = GetUILanguage();
  // Tested before the system is asked, because the ISO 639 name "zh" would not tell Traditional
  // from Simplified Chinese.
  if (language == kTraditionalChinese) {
    return u"tw";
  }
  std::array<char16_t, 9> name{};
  if (GetLocaleInfoW(language, LOCALE_SISO639LANGNAME, name.data(), static_cast<int>(name.size())) == 0) {
    return u"en";
  }
  return name.data();
}
