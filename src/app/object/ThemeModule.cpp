#include "app/object/ThemeModule.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/object/ConsumerEditions.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "fs/Directories.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"

namespace {

constexpr DWORD kThemeSignatureKind = 18;
constexpr DWORD kBannedThemeIdsLength = 10000;

bool IsThemeBanned(int themeId) {
  std::u16string banned(kBannedThemeIdsLength + 1, u'\0');
  kdw::settings::GetProperty(2, u"Common", u"BannedThemeIDs", u"", banned.data(), kBannedThemeIdsLength + 1);
  banned.resize(std::char_traits<char16_t>::length(banned.c_str()));
  size_t start = 0;
  while (start <= banned.size()) {
    const size_t end = std::min(banned.find(u',', start), banned.size());
    const std::u16string_view part = std::u16string_view(banned).substr(start, end - start);
    if (!part.empty() && crt::LeadingInt32(part) == themeId) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// True when the candidate is a theme other than the one loaded; the loaded one is then freed.
bool ReplacesLoadedTheme(LPCWSTR candidate) {
  ThemeResDll probe;
  if (probe.Load(candidate) != 0 || probe.Module() == nullptr || probe.GetThemeId() == 0 ||
      probe.GetThemeVersion() == 0) {
    return false;
  }
  const int id = probe.GetThemeId();
  const int version = probe.GetThemeVersion();
  probe.Free();
  ThemeResDll& theme = htmlui::ResourceModules().theme;
  if (theme.IsLoaded() && theme.GetThemeId() == id && theme.GetThemeVersion() == version) {
    return false;
  }
  theme.Free();
  return true;
}

}  // namespace

bool LoadThemeModule(ZmAppContext& context, Zm5_MainWnd* reloaded) {
  const std::u16string themes = std::u16string(fsGetZemroDataPath()) + u"\\themes\\";
  const std::u16string candidate = themes + u"ThemeRes.dll";
  const std::u16string copy = themes + u"~ThemeRes.dll";
  IZemroCore* core = context.Core();
  CZemroUtil& util = context.Util();
  if (core == nullptr || !IsConsumerEdition(core->GetEdition()) ||
      !util.FileVerifySignature(candidate.c_str(), kThemeSignatureKind) || !ReplacesLoadedTheme(candidate.c_str())) {
    return false;
  }
  DeleteFileW(copy.c_str());
  if (!CopyFileW(candidate.c_str(), copy.c_str(), FALSE) ||
      !util.FileVerifySignature(copy.c_str(), kThemeSignatureKind)) {
    return false;
  }
  ThemeResDll& theme = htmlui::ResourceModules().theme;
  if (theme.Load(copy.c_str()) != 0) {
    return false;
  }
  if (IsThemeBanned(theme.GetThemeId())) {
    theme.Free();
    return false;
  }
  if (reloaded != nullptr) {
    reloaded->ReloadHook();
  }
  return true;
}
