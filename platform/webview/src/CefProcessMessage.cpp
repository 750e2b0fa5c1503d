/*
 * Creates named messages and copies them, duplicating the arguments through their own Copy instead
 * of sharing the pointer.
 */
#include "webview/CefProcessMessage.h"

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  CefRefPtr<CefProcessMessage> message(new CefProcessMessage);
  message->name_ = name;
  return message;
}

CefRefPtr<CefProcessMessage> CefProcessMessage::Copy() const {
  CefRefPtr<CefProcessMessage> copy = Create(name_);
  copy->arguments_ = arguments_->Copy();
  return copy;
}
