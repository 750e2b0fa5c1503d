#include "browser/ZmStupidSchemeFactory.h"

#include <string>
#include <string_view>

#include "htmlui/resources/BrowserResourcePaths.h"
#include "htmlui/resources/ResourceLoader.h"
#include "htmlui/resources/UIApp.h"

namespace {

constexpr std::u16string_view kResPrefix = u"res:";

}  // namespace

CefRefPtr<CefResourceHandler> ZmStupidSchemeFactory::Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                            const CefString&, CefRefPtr<CefRequest> request) {
  UIApp* app = UIApp::Current();
  if (app == nullptr || request == nullptr) {
    return nullptr;
  }
  const std::u16string url = request->GetURL().ToString16();
  std::u16string_view path = url;
  if (path.starts_with(kResPrefix)) {
    path.remove_prefix(kResPrefix.size());
  }
  kdw::common_ui::ResourceData resource;
  const kdw::common_ui::LoadRequest load{url, std::u16string(path), kdw::common_ui::kSchemeRes, &resource};
  if (!app->GetResourceLoader()->Load(load) || resource.data == nullptr) {
    return nullptr;
  }
  return new CefStreamResourceHandler(CefString(kdw::common_ui::GetMimeTypeForPath(path)),
                                      CefStreamReader::CreateForData(resource.data, resource.size));
}
