// The software updater page's commands: the buttons of its boxes and top section, the verbs of commands addressed
// to the behaviour, and the two product actions behind them, with the settings, gates and click-stream events they
// go through.

#include <exception>
#include <string>
#include <string_view>

#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"
#include "tools/patchmgmt/EngineSettings.h"
#include "tools/patchmgmt/ProductProperties.h"
#include "tools/patchmgmt/UserFixLaunch.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "win32/WindowStyles.h"
namespace patchmgmt {
namespace {

constexpr UINT kRescanFailed = 61255;
constexpr UINT kUpdateFailed = 61257;
constexpr UINT kSettingsArea = 406;

constexpr char16_t kToasterName[] = u"critical";

// Narrower than IsOutdatedStatus, which also accepts FAILED: UpdateProduct sends nothing for a
// failed product.
bool WaitsForInstall(const std::string& status) { return status == "READYTOINSTALL" || status == "WAITFORAUTOINSTALL"; }

}  // namespace

// True means the name was recognised, even when the handler found nothing to act on. A rescan
// works on the page element, while the box buttons need the clicked target to find their product.
bool ZmBehav_PagePatchMgmt::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  if (name == u"rescan") {
    Rescan(element);
  } else if (name == u"fix_now" || name == u"install_now") {
    OnFixNow(target);
  } else if (name == u"ignore_product") {
    IgnoreProduct(target);
  } else if (name == u"unignore_product") {
    UnignoreProduct(target);
  } else {
    return false;
  }
  return true;
}

bool ZmBehav_PagePatchMgmt::OnHtmCommand(ZmHtm_Command& command) {
  using Run = void (*)(ZmBehav_PagePatchMgmt& page, const std::u16string& argument);
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constexpr. Being written inside a member function, they may call the private verb methods.
  struct Verb {
    std::u16string_view word;
    Run run;
  };
  static constexpr Verb kVerbs[] = {
      {u"install", [](ZmBehav_PagePatchMgmt& page, const std::u16string& id) { page.InstallFromToaster(id); }},
      {u"update_product",
       [](ZmBehav_PagePatchMgmt& page, const std::u16string& databaseId) { page.UpdateByDatabaseId(databaseId); }},
      {u"resetLSDB", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.ResetService(); }},
      {u"enableautoupdate", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.SetAutoUpdate(false); }},
      {u"toggleautoupdate", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.SetAutoUpdate(true); }},
      {u"enableautodownload", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.SetAutoDownload(1); }},
      {u"disableautodownload", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.SetAutoDownload(0); }},
      {u"start", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.SetEnabled(1); }},
      {u"stop", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.SetEnabled(0); }},
      {u"updateall", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.InstallAllQuietly(); }},
      {u"toaster1", [](ZmBehav_PagePatchMgmt& page, const std::u16string&) { page.ShowUpdateToaster(kToasterName); }},
  };
  const std::vector<std::u16string>& tokens = command.Tokens();
  // The verb is the third token and its argument the fourth; later tokens are ignored. With just
  // three tokens the argument is empty, and "install" and "update_product" then do nothing.
  if (tokens.size() < 3) {
    return false;
  }
  for (const Verb& verb : kVerbs) {
    if (verb.word == tokens[2]) {
      verb.run(*this, tokens.size() > 3 ? tokens[3] : std::u16string());
      return true;
    }
  }
  return false;
}

void ZmBehav_PagePatchMgmt::Rescan(HELEMENT page) {
  htmlayout::dom::element topSection = FindDescendantById(page, u"topsection");
  if (!topSection.is_valid()) {
    return;
  }
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  try {
    // Started before the page is touched, so when it fails the top section keeps the status it had
    // instead of staying at "scanning".
    StartDiscovery(*client);
  } catch (const std::exception&) {
    host_.actions.ShowMessage(kRescanFailed, MB_ICONERROR);
    return;
  }
  topSection.set_attribute("status", u"scanning");
  htmlayout::dom::element(page).post_event(UI_STATE_CHANGED, 0, page);
}

ProductPtr ZmBehav_PagePatchMgmt::FindProductOfClicked(HELEMENT clicked) const {
  // The climb begins at the clicked element's parent and needs a "caption" element around it. A
  // click outside one gives an empty pointer, on which OnFixNow and SetIgnored return.
  const htmlayout::dom::element from = htmlayout::dom::element(clicked).parent();
  const htmlayout::dom::element box = from.is_valid() ? from.find_nearest_parent("caption") : htmlayout::dom::element();
  return box.is_valid() ? FindBoxOfElement(box) : ProductPtr();
}

void ZmBehav_PagePatchMgmt::OnFixNow(HELEMENT clicked) {
  // The shared pointer keeps the record valid through the whole click, even if a notification
  // replaces the list on another thread meanwhile.
  const ProductPtr product = FindProductOfClicked(clicked);
  if (!product) {
    return;
  }
  host_.actions.TrackEvent(1, u"page", u"page_patch_mgmt" + crt::Utf8ToUtf16(product->GetName()), u"");
  UpdateProduct(product->GetId(), true);
}

void ZmBehav_PagePatchMgmt::IgnoreProduct(HELEMENT clicked) { SetIgnored(clicked, "true"); }

void ZmBehav_PagePatchMgmt::UnignoreProduct(HELEMENT clicked) { SetIgnored(clicked, "false"); }

// The service's notification that follows redraws the page.
void ZmBehav_PagePatchMgmt::SetIgnored(HELEMENT clicked, const char* value) {
  const ProductPtr product = FindProductOfClicked(clicked);
  // The client is asked for only when a product was found, so the one test below covers both
  // cases.
  const Client client = product ? GetRpuClient() : Client();
  if (!client) {
    return;
  }
  try {
    client->updateProductProperty(product->GetId().c_str(), kIgnoreProperty, value);
  } catch (const std::exception&) {
    // The box stays as the service keeps the product.
  }
}

void ZmBehav_PagePatchMgmt::UpdateProduct(const std::string& productId, bool log) {
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  try {
    // The status is read from the service, not from the list's record, which may be older than the
    // click. A status handled by neither branch ends here without a message.
    const std::string status = client->queryProductProperty(productId.c_str(), kStatusProperty);
    const std::string databaseId = client->queryProductProperty(productId.c_str(), kSpmdbIdProperty);
    if (status == "UPDATEAVALIABLE") {
      RunUserFix(*client, productId, databaseId, log);
    } else if (WaitsForInstall(status)) {
      InstallOne(*client, productId, status, databaseId, log);
    }
  } catch (const std::exception&) {
    host_.actions.ShowMessage(kUpdateFailed, MB_ICONERROR);
  }
}

void ZmBehav_PagePatchMgmt::RunUserFix(zsp::rpc::IEngineClient& client, const std::string& productId,
                                       const std::string& databaseId, bool log) {
  // Both properties are read before anything is launched, so a failing query runs nothing and
  // UpdateProduct reports it.
  const std::string userFix = client.queryProductProperty(productId.c_str(), "USERFIX");
  const std::string arguments = client.queryProductProperty(productId.c_str(), "USERFIXARGS");
  LaunchUserFix(host_.context.MainWindowHandle(), crt::Utf8ToUtf16(userFix), crt::Utf8ToUtf16(arguments));
  if (log) {
    clickstream_.LogProductUpdateClick(databaseId.c_str(), userFix.c_str());
  }
}

void ZmBehav_PagePatchMgmt::InstallOne(zsp::rpc::IEngineClient& client, const std::string& productId,
                                       const std::string& status, const std::string& databaseId, bool log) {
  // The status is tested first, so a product in WAITFORAUTOINSTALL is installed without its wizard
  // flag being queried.
  if (status == "READYTOINSTALL" && IsTrueFlag(client.queryProductProperty(productId.c_str(), "FLAGS.SHOWWIZARD"))) {
    updateDialog_.Show({productId});
  }
  if (log) {
    // Recorded before the message is sent, so the click is kept even if sending throws.
    clickstream_.LogInstallClick(databaseId.c_str());
  }
  client.sendProductMessage(productId.c_str(), kInstallMessage);
}

void ZmBehav_PagePatchMgmt::InstallAll() {
  // Without a client nothing is sent and no click is recorded. Failures go to the caller; the
  // "updateall" verb comes in through InstallAllQuietly, which swallows them.
  const Client client = GetRpuClient();
  if (!client) {
    return;
  }
  clickstream_.LogInstallAllClick();
  client->sendProductMessage("", kInstallMessage);
}

// The verbs.

void ZmBehav_PagePatchMgmt::InstallFromToaster(const std::u16string& argument) {
  const Client client = GetRpuClient();
  if (!client || argument.empty()) {
    return;
  }
  const std::string productId = crt::Utf16ToUtf8(argument);
  try {
    // Sent without looking at the status, unlike UpdateProduct. It comes before the journal entry,
    // so a failing database id query costs the record of the click but not the installation.
    client->sendProductMessage(productId.c_str(), kInstallMessage);
    clickstream_.LogToasterClick(client->queryProductProperty(productId.c_str(), kSpmdbIdProperty).c_str());
  } catch (const std::exception&) {
    // The toaster's product stays as the service keeps it; the click is not recorded without its database id.
  }
}

void ZmBehav_PagePatchMgmt::InstallAllQuietly() {
  try {
    InstallAll();
  } catch (const std::exception&) {
    // The products stay as the service keeps them; the page shows their statuses.
  }
}

void ZmBehav_PagePatchMgmt::UpdateByDatabaseId(const std::u16string& argument) {
  // An empty argument must not reach the search, where it would match any product whose database
  // id is empty.
  if (argument.empty()) {
    return;
  }
  if (const std::string productId = FindProductIdBySpmdbId(crt::Utf16ToUtf8(argument)); !productId.empty()) {
    UpdateProduct(productId, false);
  }
}

// "toggleautoupdate" flips the setting behind the settings password; "enableautoupdate" sets it.
void ZmBehav_PagePatchMgmt::SetAutoUpdate(bool toggle) {
  IZemroCore* core = host_.context.Core();
  // Stays 1 for "enableautoupdate", which asks for no password. Only the toggle is guarded, and a
  // refused password leaves before anything is written, broadcast or rescanned.
  int32_t value = 1;
  if (toggle) {
    if (!host_.actions.AskSettingsPassword(kSettingsArea)) {
      return;
    }
    // 0 becomes 1 and any other value becomes 0, so the setting ends up as 0 or 1 whatever it
    // held.
    value = ReadEngineInt(core, settings_keys::kSoftwareHealthAutoUpdate, 0) == 0 ? 1 : 0;
  }
  WriteEngineInt(core, settings_keys::kSoftwareHealthAutoUpdate, value);
  host_.context.BroadcastNotification(AppEvent::kSoftwareHealthChanged, 0);
  SendRescan();
}

void ZmBehav_PagePatchMgmt::SetAutoDownload(int32_t value) {
  WriteEngineInt(host_.context.Core(), settings_keys::kSoftwareHealthAutoDownload, value);
  if (value == 0) {
    // Turning downloads off cancels first and then rescans, after the new value is written. A
    // cancel that fails is swallowed, so the rescan is still asked for.
    SendCancel();
  }
  SendRescan();
}

void ZmBehav_PagePatchMgmt::SetEnabled(int32_t value) {
  // Written before the service is touched, so the choice is stored even when the service cannot be
  // reached.
  WriteEngineInt(host_.context.Core(), settings_keys::kSoftwareHealthEnabled, value);
  if (value != 0) {
    StartService();
    return;
  }
  // The cancel has to come before the stop: it travels through the product client, which
  // OnServerStatus takes away as soon as the service reports that it is stopping.
  SendCancel();
  StopService();
}

}  // namespace patchmgmt
