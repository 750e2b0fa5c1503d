// What the main window shows of the product itself: the tutorial as the first page after installation, the
// store by the appearance settings, the edition's name, the product attribute the pages read and the partner
// logo.

#include <array>
#include <string>

#include "app/base/conditions/UiAvailability.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/CustomLogo.h"
#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TutorialFirstPage.h"
#include "app/base/texts/EditionTexts.h"
#include "app/object/AppUiConditions.h"
#include "app/object/CustomLogoRefresh.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/UiResourceModules.h"
#include "utilities/LinguisticCase.h"
#include "utilities/ModuleFolder.h"

namespace {

using htmlayout::dom::element;

constexpr char16_t kStatusPage[] = u"page_status";
constexpr char16_t kStorePage[] = u"page_appstore";
constexpr char16_t kTutorialPage[] = u"page_tutorial";
// Counted in char16_t: the same number sizes the array and is passed to GetPropertyString as its
// length.
constexpr DWORD kCustomLogoSettingSize = 2048;

// A setting that cannot be read counts as on, and so does a value other than 0. The value is set
// to 1 again after a failed read, so the answer does not depend on what the failed call left in
// it.
bool IsSettingOn(IZemroCore& core, LPCWSTR url) {
  int32_t value = 1;
  if (core.GetPropertyInt(url, &value) != ERROR_SUCCESS) {
    value = 1;
  }
  return value != 0;
}

// Both settings must be on and the edition must not be Workplace. As unreadable settings count as
// on, a setting hides the store only when it is read as 0.
bool IsStoreShown(IZemroCore& core) {
  return IsSettingOn(core, settings_keys::kShowRecommendationFeatures) &&
         IsSettingOn(core, settings_keys::kAppearanceRemoteContent) && core.GetEdition() != kEditionWorkplace;
}

// A failed read and an empty text both mean that there is no logo setting. Just its presence
// matters here: the picture itself comes from the "CustomLogo" path in ShowCustomLogo.
bool HasCustomLogoSetting(IZemroCore& core) {
  std::array<char16_t, kCustomLogoSettingSize> logo{};
  return core.GetPropertyString(settings_keys::kCustomLogo, logo.data(), kCustomLogoSettingSize) == ERROR_SUCCESS &&
         logo[0] != u'\0';
}

// Either element may be missing and the other is still handled. set_html replaces the content, so
// repeated calls leave one image and do not pile them up.
void ShowCustomLogo(element logo, element title) {
  if (logo.is_valid()) {
    logo.set_html(crt::Utf16ToUtf8(crt::FormatW(u"<img src=\"%s\">", GetModuleFolderPath(u"CustomLogo").c_str())));
  }
  if (title.is_valid()) {
    title.set_attribute("custom_logo", u"");
  }
}

// Takes away the first child only, which is the single image ShowCustomLogo puts there. The count
// is checked first, so a second call, or one with no logo on show, finds nothing to destroy.
void RemoveCustomLogo(element logo, element title) {
  if (title.is_valid()) {
    title.remove_attribute("custom_logo");
  }
  if (logo.is_valid() && logo.children_count() > 0) {
    logo.child(0).destroy();
  }
}

}  // namespace

void Zm5_MainWnd::CheckTutorialPage() {
  IZemroCore* core = RunningEngineCore();
  // This only names the contents page and loads nothing itself, unlike LeaveStoreIfHidden, which
  // follows the same call with ShowTab.
  if (core != nullptr && ChooseTutorialAsFirstPage(*core)) {
    SetContentsPage(kTutorialPage);
  }
}

void Zm5_MainWnd::ApplyAppearance() {
  IZemroCore* core = RunningEngineCore();
  if (core == nullptr) {
    return;
  }
  if (element store = GetElementW(u"store"); store.is_valid()) {
    const bool shown = IsStoreShown(*core);
    if (shown) {
      store.remove_attribute("hidden");
    } else {
      store.set_attribute("hidden", u"");
    }
    // Runs after the attribute is settled, so a user who is on the store page when it becomes
    // hidden is moved off it.
    LeaveStoreIfHidden(shown);
  }
  if (GetRootElement().is_valid()) {
    if (const element tasks = GetElementW(u"tasks"); tasks.is_valid()) {
      Zm5_App& app = *RunningApp();
      ApplyUiAvailability(tasks, AppUiConditions(app, app));
    }
  }
}

// Acts only when the store is hidden and is also the page in the contents frame. With
// "page_appstore" on show and a store setting read as 0, the tab is cleared and "page_status" is
// loaded by force; with another page on show, nothing changes.
void Zm5_MainWnd::LeaveStoreIfHidden(bool storeShown) {
  if (storeShown || ContentsPage() != kStorePage) {
    return;
  }
  m_currentTab.clear();
  SetContentsPage(kStatusPage);
  ShowTab(u"", kStatusPage, true);
}

// The first three steps change the document directly. The last only starts the logo's worker, so
// this returns without waiting for the download.
void Zm5_MainWnd::SetUpMainDocument() {
  ApplyAppearance();
  ShowEditionName();
  MarkProduct();
  RefreshCustomLogo();
}

void Zm5_MainWnd::RefreshCustomLogo() { customLogo_.Start(); }

void Zm5_MainWnd::ShowEditionName() {
  element title = GetElementW(u"_title");
  if (!title.is_valid()) {
    return;
  }
  // The text is fixed in the language current at this moment; after a language change the name
  // stays as it is until this runs again.
  std::u16string name = htmlui::LanguageString(GetEditionNameStringId(RunningEngineCore()));
  MakeUpperLinguistic(name);
  title.set_text(name.c_str());
}

// Pages and the script method "GetProductInfo" read which product this is from the main frame.
void Zm5_MainWnd::MarkProduct() {
  ZmAppContext* context = RunningApp();
  element mainFrame = FindFirstMatchingDeep(GetRootElement(), u".main_frame");
  // Leaving the attribute out is allowed for: ProductInfo falls back on the installed edition's
  // code word when it finds none.
  if (context != nullptr && mainFrame.is_valid()) {
    mainFrame.set_attribute("product", context->Product().GetProductName().c_str());
  }
}

void Zm5_MainWnd::ReloadLogo() {
  ZmApp* app = GetZmApp();
  element body = FindFirstMatchingDeep(GetRootElement(), u"body");
  if (app == nullptr || !body.is_valid()) {
    return;
  }
  // The choice is carried by the attribute's presence, its value being empty, so the common logo
  // needs the attribute removed and not set to another value.
  if (app->UseLocalizedLogo(false)) {
    body.set_attribute("localized_logo", u"");
  } else {
    body.remove_attribute("localized_logo");
  }
  body.update(true);
}

void Zm5_MainWnd::UpdateCustomLogo() {
  IZemroCore* core = RunningEngineCore();
  if (core == nullptr || !HasCustomLogoSetting(*core)) {
    return;
  }
  element title = GetElementW(u"_title");
  // The setting alone is not enough to show a logo: the file decides, so a missing file takes away
  // an image shown earlier.
  if (CustomLogoExists()) {
    ShowCustomLogo(GetElementW(u"custom_logo"), title);
  } else {
    RemoveCustomLogo(GetElementW(u"custom_logo"), title);
  }
  // Either branch may have changed the title's attribute, so the title is refreshed after both.
  if (title.is_valid()) {
    title.update();
  }
}
