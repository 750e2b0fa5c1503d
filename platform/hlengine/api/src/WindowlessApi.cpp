/*
 * Exposes a windowless document through plain C functions. A handle is the address of a
 * WindowlessDocument, so each call checks its arguments and forwards to that object.
 * HTMLiteCreateInstance allocates it and the caller owns it until HTMLiteDestroyInstance; the
 * handle must not be used after that.
 */
#include "hlengine/WindowlessApi.h"

#include <string_view>

#include "Handles.h"
#include "WindowlessDocument.h"
#include "crt/Utf.h"

using hlengine::WindowlessDocument;

HTMLITE HTMLiteCreateInstance() { return (new WindowlessDocument)->Handle(); }

HLTRESULT HTMLiteDestroyInstance(HTMLITE hLite) {
  if (!hLite) {
    return HLT_BAD_PARAMETER;
  }
  delete WindowlessDocument::FromHandle(hLite);
  return HLT_OK;
}

HLTRESULT HTMLiteLoadHtmlFromMemory(HTMLITE hLite, LPCWSTR baseURI, const BYTE* dataptr, DWORD datasize) {
  if (!hLite || (!dataptr && datasize)) {
    return HLT_BAD_PARAMETER;
  }
  // A null pointer passes the check above only with size 0, and then gives empty markup.
  const std::string_view markup(reinterpret_cast<const char*>(dataptr), dataptr ? datasize : 0);
  WindowlessDocument::FromHandle(hLite)->Load(markup, baseURI ? std::u16string_view(baseURI) : std::u16string_view());
  return HLT_OK;
}

HLTRESULT HTMLiteGetRootElement(HTMLITE hLite, HELEMENT* phe) {
  if (!hLite || !phe) {
    return HLT_BAD_PARAMETER;
  }
  *phe = hlengine::ToHandle(WindowlessDocument::FromHandle(hLite)->LoadedRoot());
  return HLT_OK;
}

HLTRESULT HTMLiteSetCallback(HTMLITE hLite, HTMLITE_CALLBACK* cb) {
  if (!hLite) {
    return HLT_BAD_PARAMETER;
  }
  WindowlessDocument::FromHandle(hLite)->SetCallback(cb);
  return HLT_OK;
}

HLTRESULT HTMLiteSetMediaType(HTMLITE hLite, LPCWSTR mediaType) {
  if (!hLite || !mediaType) {
    return HLT_BAD_PARAMETER;
  }
  WindowlessDocument::FromHandle(hLite)->Doc().SetMediaType(crt::Utf16ToUtf8(mediaType));
  return HLT_OK;
}

HLTRESULT HTMLiteSetTag(HTMLITE hLite, LPVOID tag) {
  if (!hLite) {
    return HLT_BAD_PARAMETER;
  }
  WindowlessDocument::FromHandle(hLite)->SetTag(tag);
  return HLT_OK;
}

HLTRESULT HTMLiteGetTag(HTMLITE hLite, LPVOID* tag) {
  if (!hLite || !tag) {
    return HLT_BAD_PARAMETER;
  }
  *tag = WindowlessDocument::FromHandle(hLite)->Tag();
  return HLT_OK;
}
