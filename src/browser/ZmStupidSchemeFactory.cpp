/*
 * Returns a null handler for every request, whatever its browser, frame or address.
 */
#include "browser/ZmStupidSchemeFactory.h"

CefRefPtr<CefResourceHandler> ZmStupidSchemeFactory::Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                            const CefString&, CefRefPtr<CefRequest>) {
  return nullptr;
}
