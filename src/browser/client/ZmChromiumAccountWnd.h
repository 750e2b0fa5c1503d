#pragma once

// The browser client of the account portal's window: every request that the client's own policy lets go to an
// account host carries this installation's identification headers, read afresh for each request. Called on the
// browser library's IO thread; it keeps no state of its own. The values identify the installation and are
// never written to a log.

#include "browser/client/CefWindow.h"
#include "browser/client/CefWindowCreateParams.h"

class AccountWindowHost;

// The identification headers, as the account service reads them.
inline constexpr char kAccountUidHeader[] = "X-ZMX-AUID";
inline constexpr char kAccountUserIdHeader[] = "X-ZMX-UUID";
inline constexpr char kInstallationGuidHeader[] = "X-ZMX-GUID";
inline constexpr char kMidexHeader[] = "X-ZMX-MIDEX";
inline constexpr char kEditionHeader[] = "X-ZM-PRODUCT";

class ZmChromiumAccountWnd : public CefWindow {
 public:
  ZmChromiumAccountWnd(const CefWindowCreateParams& params, AccountWindowHost& host);

  // The client's own policy first: what it cancels stays cancelled and gets no headers.
  bool OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefRequest> request) override;

 private:
  void AddIdentificationHeaders(const CefRefPtr<CefRequest>& request) const;

  AccountWindowHost& host_;
};
