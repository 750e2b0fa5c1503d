#pragma once

// The "Software Updater" window the page opens while it installs a product that asks for its wizard: remote
// content with a box per product, whose update status the dialog follows until every product is done, and a
// partner offer whose hosted windows report their progress to it. Built once as a member of the page behaviour
// and shown again and again; finishing or closing it is written to the click-stream journal.

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "crt/WinTypes.h"
#include "engine/rpc/IEngineClient.h"
#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "remotecontent/clickstream/ClickstreamLogger.h"
#include "tools/softwareupdater/UpdateDialogHost.h"

// What hosted windows and the script's commands send: wParam the address of a UTF-16 text, lParam a number.
inline constexpr UINT kUpdateDialogCommandMessage = 0x8003;

class ZmDlg_PatchMgmt_Update final : public ZmHtm_DlgRemoteContent {
 public:
  static constexpr const char16_t* kPage = u"IDR_HTM_DIALOG_UPDATE_PATCHMGMT";
  static constexpr UINT kWindowFlags = 129;
  // The remote-content element of the dialog's content.
  static constexpr int32_t kContentElement = 162;

  explicit ZmDlg_PatchMgmt_Update(UpdateDialogHost& host);
  ~ZmDlg_PatchMgmt_Update() override;

  // Opens the window for the products; false when it was open already (it only comes to the front then), or
  // without the page behaviour or its product client.
  bool Show(const std::vector<std::string>& productIds);
  bool IsOpen() const { return GetSafeHwnd() != nullptr; }
  const std::u16string& RequestUrl() const { return contentUrl_; }

  BOOL DestroyWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnRemoteContentReady() override;
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  // 29 and 30 refresh the products' statuses.
  void SendNotification(AppEvent event, LPARAM value) override;

 private:
  using Client = boost::shared_ptr<zsp::rpc::IEngineClient>;

  Client PageClient() const;
  std::u16string BuildContentUrl(zsp::rpc::IEngineClient& client);
  htmlayout::dom::element RemoteContentRoot() const;
  htmlayout::dom::element RemoteContentBody() const;
  void FillProductBoxes(const htmlayout::dom::element& body);
  void RefreshProductStatuses();
  void OnHostedWindowCommand(std::u16string_view command, LPARAM value);
  // The first product's database id and the content's offer provider, written as a journal line.
  template <typename MakeEntry>
  void LogClick(const MakeEntry& makeEntry);
  bool SendCommand(const XCALL_PARAMS& params);
  void SendToDescendants(const XCALL_PARAMS& params);
  void QueryProductProperty(XCALL_PARAMS& params);

  UpdateDialogHost& host_;
  std::u16string contentUrl_;
  std::vector<std::string> productIds_;
  std::vector<std::string> productDatabaseIds_;
  bool finishLogged_ = false;
  ProductClientSource* page_ = nullptr;
  ClickstreamLogger journal_;
};
