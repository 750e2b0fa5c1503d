#pragma once

#include "webview/CefBase.h"
#include "webview/CefString.h"
#include "webview/CefValues.h"

// A named message with typed arguments between the browser and the render side.
class CefProcessMessage final : public CefBase {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);
  CefString GetName() const { return name_; }
  CefRefPtr<CefListValue> GetArgumentList() const { return arguments_; }
  CefRefPtr<CefProcessMessage> Copy() const;

 private:
  CefString name_;
  CefRefPtr<CefListValue> arguments_ = CefListValue::Create();
  IMPLEMENT_REFCOUNTING(CefProcessMessage);
};
