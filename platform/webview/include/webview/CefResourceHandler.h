#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "webview/CefBase.h"
#include "webview/CefRequest.h"
#include "webview/CefString.h"

class CefBrowser;
class CefFrame;

// Lets a handler go on (or give up) once data it waited for is there; any thread.
class CefCallback : public virtual CefBase {
 public:
  virtual void Continue() = 0;
  virtual void Cancel() = 0;
};

// Serves one request on the IO thread: ProcessRequest (true, then Continue when the headers are ready),
// GetResponseHeaders (a redirect address instead of a body follows the redirect), then ReadResponse until it
// answers false.
class CefResourceHandler : public virtual CefBase {
 public:
  virtual bool ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback) = 0;
  virtual void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& responseLength, CefString& redirectUrl) = 0;
  // True with bytesRead > 0: data; true with 0: call Continue when there is more; false: the end.
  virtual bool ReadResponse(void* dataOut, int bytesToRead, int& bytesRead, CefRefPtr<CefCallback> callback) = 0;
  virtual bool CanGetCookie(const struct CefCookie&) { return true; }
  virtual bool CanSetCookie(const struct CefCookie&) { return true; }
  virtual void Cancel() = 0;
};

class CefReadHandler : public virtual CefBase {
 public:
  virtual size_t Read(void* ptr, size_t size, size_t n) = 0;
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  virtual int Eof() = 0;
  virtual bool MayBlock() = 0;
};

class CefStreamReader : public virtual CefBase {
 public:
  static CefRefPtr<CefStreamReader> CreateForHandler(CefRefPtr<CefReadHandler> handler);
  static CefRefPtr<CefStreamReader> CreateForData(const void* data, size_t size);

  virtual size_t Read(void* ptr, size_t size, size_t n) = 0;
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  virtual int Eof() = 0;
  virtual bool MayBlock() = 0;
};

// Serves a stream with status 200 "OK" and a MIME type.
class CefStreamResourceHandler : public CefResourceHandler {
 public:
  CefStreamResourceHandler(const CefString& mimeType, CefRefPtr<CefStreamReader> stream);
  CefStreamResourceHandler(int statusCode, const CefString& statusText, const CefString& mimeType, CefHeaderMap headers,
                           CefRefPtr<CefStreamReader> stream);

  bool ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback) override;
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& responseLength, CefString& redirectUrl) override;
  bool ReadResponse(void* dataOut, int bytesToRead, int& bytesRead, CefRefPtr<CefCallback> callback) override;
  void Cancel() override {}

 private:
  int statusCode_;
  CefString statusText_;
  CefString mimeType_;
  CefHeaderMap headers_;
  CefRefPtr<CefStreamReader> stream_;
  IMPLEMENT_REFCOUNTING(CefStreamResourceHandler);
};

class CefSchemeHandlerFactory : public virtual CefBase {
 public:
  virtual CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                               const CefString& schemeName, CefRefPtr<CefRequest> request) = 0;
};

// An empty domain serves every host of the scheme. False before CefInitialize.
bool CefRegisterSchemeHandlerFactory(const CefString& schemeName, const CefString& domainName,
                                     CefRefPtr<CefSchemeHandlerFactory> factory);
bool CefClearSchemeHandlerFactories();

class CefSchemeRegistrar : public virtual CefBase {
 public:
  virtual bool AddCustomScheme(const CefString& schemeName, bool isStandard, bool isLocal, bool isDisplayIsolated) = 0;
};
