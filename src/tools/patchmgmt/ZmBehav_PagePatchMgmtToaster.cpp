// The software updater's update toaster: the gate that keeps requests rare and out of the user's way, the request
// to the service's special product, and the toaster of the products that need action.

#include <exception>
#include <string>
#include <vector>

#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "remotecontent/clickstream/ClickstreamEntries.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "tools/UrlEncode.h"
#include "tools/patchmgmt/EngineSettings.h"
#include "tools/patchmgmt/ProductProperties.h"
#include "tools/patchmgmt/SilentOrFullScreen.h"
#include "tools/patchmgmt/ToasterOwnerId.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "tools/softwareupdater/UpdateListText.h"
namespace patchmgmt {
namespace {

// Works in two separate steps. OnPopupTimer() passes the gate in CanShowToaster() and only sends a
// request to the service; ShowUpdateToaster() later collects the products, builds the content's
// URL and hands the filled parameters to the host. The steps share the toaster's name, from which
// both derive the owner id, and lastToasterRequestTime_, which spaces the requests. Product data
// is queried from the service's client at the time of showing, not taken from the page's records.
constexpr char16_t kToasterName[] = u"critical";
constexpr int64_t kSecondsBetweenRequests = 600;
constexpr int32_t kToasterElement = 188;
constexpr int32_t kDefaultLifeTimeSeconds = 20;
constexpr UINT kApplicationTitle = 57344;
constexpr UINT kToasterTitle = 61346;
constexpr UINT kSettingsArea = 406;

}  // namespace

// A closed gate returns before the time is stored, so a refused tick does not lengthen the wait.
// Once the gate is passed the interval restarts in every case: without a client, without the
// special product, or after an exception.
void ZmBehav_PagePatchMgmt::OnPopupTimer() {
  if (!CanShowToaster(kToasterName)) {
    return;
  }
  if (const Client client = GetRpuClient()) {
    try {
      if (const std::string toasterProduct = FindProductIdBySpmdbId(kToasterProductSpmdbId); !toasterProduct.empty()) {
        client->sendProductMessage(toasterProduct.c_str(), "ToasterRequest");
      }
    } catch (const std::exception&) {
      // The service answers a later request; the interval starts all the same.
    }
  }
  lastToasterRequestTime_ = GetClickstreamTime();
}

// The toaster is held back while the page is attached, since pageElement_ is set only then. With a
// last request at 1000, a tick at 1599 is refused (599 < 600) and one at 1600 goes on to the other
// checks.
bool ZmBehav_PagePatchMgmt::CanShowToaster(const std::u16string& name) {
  if (pageElement_ != nullptr || GetClickstreamTime() - lastToasterRequestTime_ < kSecondsBetweenRequests) {
    return false;
  }
  // The fallback of 0 means that no toaster appears when the setting cannot be read.
  if (ReadEngineInt(host_.context.Core(), settings_keys::kSoftwareHealthShowPopups, 0) == 0 ||
      IsSilentOrFullScreen(host_)) {
    return false;
  }
  return host_.actions.HasUpdateRights() && !host_.actions.IsPopupOpen(ToasterOwnerId(name));
}

// Does not ask CanShowToaster() again. With no product needing action the toaster is still shown,
// only without the toolbar texts.
void ZmBehav_PagePatchMgmt::ShowUpdateToaster(const std::u16string& name) {
  const std::vector<std::string> databaseIds = DatabaseIdsNeedingAction();
  std::u16string content;
  BuildIpmRequestUrl(content, kToasterElement);
  content += u"&p_asup=" + UrlEncode(crt::Utf8ToUtf16(BuildUpdateListText(databaseIds)), false);
  // Registered with exactly the string that becomes contentRef below; anything appended to the URL
  // has to be added before this line.
  htmlui::GetRequestedUrlRegistry().Add(content);

  ZmPopupMessageParams request;
  request.secondText =
      (host_.actions.LoadText(kApplicationTitle) + u" " + host_.actions.LoadText(kToasterTitle)).c_str();
  request.templateId = u"IDR_HTM_TASKBAR_POPUP_REMOTE";
  request.contentRef = content.c_str();
  request.lifeTimeSeconds =
      ReadEngineInt(host_.context.Core(), settings_keys::kPopupDurationBlue, kDefaultLifeTimeSeconds);
  // Must be derived as in CanShowToaster(), whose IsPopupOpen() check finds an open toaster by
  // this id.
  request.ownerId = ToasterOwnerId(name);
  request.SetFactory(host_.actions.PopupWithChildFrameFactory());
  request.namedTexts[u"display_auto_cb"] = DisplayAutoCheckbox();
  AddToolbarTexts(databaseIds, request);
  host_.actions.TrackEvent(0, u"popup", u"software_updater", u"");
  host_.actions.ShowToaster(request);
}

// Gives the database ids in the order of GetProducts(), which matters because AddToolbarTexts()
// takes the first one. Empty without a client.
std::vector<std::string> ZmBehav_PagePatchMgmt::DatabaseIdsNeedingAction() {
  std::vector<std::string> databaseIds;
  const Client client = GetRpuClient();
  if (!client) {
    return databaseIds;
  }
  try {
    for (const ProductPtr& product : GetProducts()) {
      const char* id = product->GetId().c_str();
      const std::string status = client->queryProductProperty(id, kStatusProperty);
      const std::string ignored = client->queryProductProperty(id, kIgnoreProperty);
      const std::string hidden = client->queryProductProperty(id, kHiddenProperty);
      // All three must hold: a READYTOINSTALL product whose ignore flag is set is left out just
      // like a hidden one.
      if (IsActionableStatus(status) && !IsTrueFlag(ignored) && !IsTrueFlag(hidden)) {
        databaseIds.push_back(client->queryProductProperty(id, kSpmdbIdProperty));
      }
    }
  } catch (const std::exception&) {
    // The toaster lists the products found so far.
  }
  return databaseIds;
}

// The toaster offers to switch automatic updates on only where the user could: no settings password in the way,
// automatic updates off, and automatic downloads on.
std::u16string ZmBehav_PagePatchMgmt::DisplayAutoCheckbox() {
  IZemroCore* core = host_.context.Core();
  // The fallbacks count unreadable settings as automatic updates off and downloads on, so without
  // a password the offer is then made.
  const bool offered = !host_.actions.IsPasswordProtected(kSettingsArea) &&
                       ReadEngineInt(core, settings_keys::kSoftwareHealthAutoUpdate, 0) == 0 &&
                       ReadEngineInt(core, settings_keys::kSoftwareHealthAutoDownload, 1) != 0;
  return offered ? u"true" : u"false";
}

void ZmBehav_PagePatchMgmt::AddToolbarTexts(const std::vector<std::string>& databaseIds,
                                            ZmPopupMessageParams& request) {
  if (databaseIds.empty()) {
    return;
  }
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  // Set ahead of the try block, so the id stays in the request even if looking up the name throws.
  request.namedTexts[u"toolbar_id"] = HtmlEscape(crt::Utf8ToUtf16(databaseIds.front()));
  try {
    // The list holds database ids while queryProductProperty() takes the service's product id,
    // hence the way back through this lookup.
    const std::string productId = FindProductIdBySpmdbId(databaseIds.front());
    request.namedTexts[u"toolbar_name"] =
        HtmlEscape(crt::Utf8ToUtf16(client->queryProductProperty(productId.c_str(), kNameProperty)));
  } catch (const std::exception&) {
    // The toaster shows without the product's name.
  }
}

}  // namespace patchmgmt
