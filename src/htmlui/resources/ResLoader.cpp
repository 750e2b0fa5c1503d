/*
 * Finds a resource from its URL during construction and keeps a pointer to its bytes. The resolved
 * request goes to Load, which tries the modules in turn through LoadFromModule until one has the
 * resource. For right-to-left languages Mirror may add a converted copy, which the content methods
 * then prefer.
 */
#include "htmlui/resources/ResLoader.h"

#include "crt/Utf.h"
#include "htmlui/resources/ResourceName.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"

ResLoader::ResLoader(LPCWSTR url, UINT kind, HMODULE module)
    : url_(url != nullptr ? std::u16string(url, crt::WideLength(url)) : std::u16string()), module_(module) {
  const std::optional<htmlui::ResourceRequest> request = htmlui::ResolveResourceUrl(url_, kind);
  if (request) {
    // Virtual calls made during construction reach this class's own Load and LoadFromModule, not
    // overrides. A URL that does not resolve leaves the content null.
    Load(request->language, request->theme, request->name.c_str(), request->type, request->mirror);
  }
}

bool ResLoader::LoadFromModule(HMODULE module, LPCWSTR name, LPCWSTR type, bool mirror) {
  resource_ = FindResourceW(module, name, type);
  if (resource_ == nullptr) {
    return false;
  }
  resourceData_ = LoadResource(module, resource_);
  // The pointer leads into the loaded module, so it is valid only while that module stays loaded.
  data_ = static_cast<const BYTE*>(LockResource(resourceData_));
  if (data_ == nullptr) {
    return false;
  }
  size_ = SizeofResource(module, resource_);
  if (mirror) {
    Mirror();
  }
  return true;
}

bool ResLoader::Load(bool language, bool theme, LPCWSTR name, LPCWSTR type, bool mirror) {
  htmlui::UiResourceModules& modules = htmlui::ResourceModules();
  if (modules.vorar.IsLoaded() && LoadFromModule(modules.vorar.Module(), name, type, mirror)) {
    return true;
  }
  if (module_ != nullptr && LoadFromModule(module_, name, type, mirror)) {
    return true;
  }
  if (language && modules.language.IsLoaded() && LoadFromModule(modules.language.Module(), name, type, mirror)) {
    return true;
  }
  if (theme && modules.theme.IsLoaded()) {
    // A loaded theme module decides alone: its failure does not lead on to the common module.
    return LoadFromModule(modules.theme.Module(), name, type, mirror);
  }
  return modules.common.IsLoaded() && LoadFromModule(modules.common.Module(), name, type, mirror);
}

void ResLoader::Mirror() {
  if (htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId())) {
    mirrored_ = htmlui::MirrorStyleText(std::string_view(reinterpret_cast<const char*>(data_), size_));
  }
}

const BYTE* ResLoader::Content() const {
  // An empty mirrored_ means no conversion; ContentSize makes the same test, so pointer and length
  // belong together.
  return mirrored_.empty() ? data_ : reinterpret_cast<const BYTE*>(mirrored_.data());
}

DWORD ResLoader::ContentSize() const { return mirrored_.empty() ? size_ : static_cast<DWORD>(mirrored_.size()); }

std::string_view ResLoader::ContentText() const {
  const BYTE* content = Content();
  return content != nullptr ? std::string_view(reinterpret_cast<const char*>(content), ContentSize())
                            : std::string_view();
}
