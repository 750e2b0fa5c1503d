// String bindings, binding creation, security settings and release.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Binding.h"
#include "crt/Utf.h"
#include "rpcrt/FailureInjection.h"
#include "rpcrt/Rpc.h"

namespace {

// Turns a null part into an empty one, so that callers need no separate case.
std::u16string_view ViewOf(const WCHAR* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// Characters that separate the parts of a string binding cannot appear inside one.
bool IsPlainPart(std::u16string_view part) { return part.find_first_of(u"@:[],") == std::u16string_view::npos; }

// Copies the terminator too. Allocation failure gives null rather than an exception, and
// RpcStringFreeW releases the array with the matching delete[].
RPC_WSTR CopyOut(const std::u16string& text) {
  auto* copy = new (std::nothrow) WCHAR[text.size() + 1];
  if (copy) {
    std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
  }
  return copy;
}

struct StringBindingParts {
  std::u16string protocolSequence;
  std::u16string endpoint;
};

// "[uuid@]protseq:[address][[endpoint[,options]]]"
bool ParseStringBinding(std::u16string_view text, StringBindingParts& parts) {
  // An object identifier is dropped unchecked; nothing later uses it.
  const size_t at = text.find(u'@');
  if (at != std::u16string_view::npos) {
    text.remove_prefix(at + 1);
  }
  const size_t colon = text.find(u':');
  if (colon == std::u16string_view::npos || colon == 0) {
    return false;
  }
  parts.protocolSequence = text.substr(0, colon);
  text.remove_prefix(colon + 1);
  // Without brackets the rest is only an address, and the endpoint stays empty, which selects the
  // listener named after the interface.
  const size_t open = text.find(u'[');
  if (open == std::u16string_view::npos) {
    return IsPlainPart(text);
  }
  // A '[' was found, so the text is not empty and back() is valid. Requiring ']' at the end also
  // keeps the length computed below from going under zero.
  if (text.back() != u']' || !IsPlainPart(text.substr(0, open))) {
    return false;
  }
  // For "ncalrpc:[demo,opt]" the text is now "[demo,opt]", 10 characters with `open` at 0, so 8
  // characters from position 1 give "demo,opt", and the cut at the comma leaves "demo". Without a
  // comma the whole inside is the endpoint.
  std::u16string_view inside = text.substr(open + 1, text.size() - open - 2);
  parts.endpoint = inside.substr(0, inside.find(u','));
  return true;
}

// The endpoint becomes a file name in a listener folder, so it must not lead to another folder or
// name the folder itself. An empty endpoint passes.
bool IsPlainEndpoint(const std::u16string& endpoint) {
  return endpoint.find(u'/') == std::u16string::npos && endpoint != u"." && endpoint != u"..";
}

}  // namespace

// Joins the parts into the form that ParseStringBinding reads. An injected failure returns before
// the output is touched; later failures leave it null.
RPC_STATUS RpcStringBindingComposeW(const WCHAR* objectUuid, const WCHAR* protocolSequence, const WCHAR* networkAddress,
                                    const WCHAR* endpoint, const WCHAR* options, RPC_WSTR* stringBinding) {
  if (const RPC_STATUS injected = rpcrt::TakeInjectedFailure(rpcrt::RuntimeStep::ComposeStringBinding)) {
    return injected;
  }
  if (!stringBinding) {
    return RPC_S_INVALID_ARG;
  }
  *stringBinding = nullptr;
  // A separator inside a part would shift the boundaries when the text is parsed again.
  for (const WCHAR* part : {objectUuid, protocolSequence, networkAddress, endpoint, options}) {
    if (!IsPlainPart(ViewOf(part))) {
      return RPC_S_INVALID_STRING_BINDING;
    }
  }
  std::u16string text;
  if (objectUuid && *objectUuid) {
    text.append(objectUuid).append(u"@");
  }
  // The colon is written even without a protocol sequence; parsing then refuses the text.
  text.append(ViewOf(protocolSequence)).append(u":").append(ViewOf(networkAddress));
  // Options alone still need the brackets and the comma: "ncalrpc" with options "opt" gives
  // "ncalrpc:[,opt]", which parses to an empty endpoint.
  if ((endpoint && *endpoint) || (options && *options)) {
    text.append(u"[").append(ViewOf(endpoint));
    if (options && *options) {
      text.append(u",").append(options);
    }
    text.append(u"]");
  }
  *stringBinding = CopyOut(text);
  return *stringBinding ? RPC_S_OK : RPC_S_OUT_OF_MEMORY;
}

// Nulls the caller's pointer, so freeing the same variable again does nothing.
RPC_STATUS RpcStringFreeW(RPC_WSTR* text) {
  if (!text) {
    return RPC_S_INVALID_ARG;
  }
  delete[] *text;
  *text = nullptr;
  return RPC_S_OK;
}

// Parses and checks the text, then registers a new binding. No connection is made here, so a
// missing listener shows only when a call connects.
RPC_STATUS RpcBindingFromStringBindingW(const WCHAR* stringBinding, RPC_BINDING_HANDLE* binding) {
  if (const RPC_STATUS injected = rpcrt::TakeInjectedFailure(rpcrt::RuntimeStep::BindingFromStringBinding)) {
    return injected;
  }
  if (!binding) {
    return RPC_S_INVALID_ARG;
  }
  *binding = nullptr;
  StringBindingParts parts;
  if (!stringBinding || !ParseStringBinding(stringBinding, parts)) {
    return RPC_S_INVALID_STRING_BINDING;
  }
  // Compared exactly, case included. A network address in the text is accepted and ignored.
  if (parts.protocolSequence != u"ncalrpc") {
    return RPC_S_PROTSEQ_NOT_SUPPORTED;
  }
  if (!IsPlainEndpoint(parts.endpoint)) {
    return RPC_S_INVALID_ENDPOINT_FORMAT;
  }
  *binding = rpcrt::AddBinding(std::make_shared<rpcrt::Binding>(crt::Utf16ToUtf8(parts.endpoint)));
  return RPC_S_OK;
}

// Checks the settings as far as they are understood and stores none of them; the binding behaves
// the same afterwards. The principal name and identity are not looked at.
RPC_STATUS RpcBindingSetAuthInfoExW(RPC_BINDING_HANDLE binding, const WCHAR* /*serverPrincipalName*/, ULONG authnLevel,
                                    ULONG authnService, void* /*authIdentity*/, ULONG authzService,
                                    const RPC_SECURITY_QOS* securityQos) {
  if (const RPC_STATUS injected = rpcrt::TakeInjectedFailure(rpcrt::RuntimeStep::SetAuthInfo)) {
    return injected;
  }
  if (!rpcrt::FindBinding(binding)) {
    return RPC_S_INVALID_BINDING;
  }
  // Levels 0 to 6 are accepted.
  if (authnLevel > RPC_C_AUTHN_LEVEL_PKT_PRIVACY) {
    return RPC_S_UNSUPPORTED_AUTHN_LEVEL;
  }
  if (authnService != RPC_C_AUTHN_DEFAULT && authnService != RPC_C_AUTHN_NONE && authnService != RPC_C_AUTHN_WINNT) {
    return RPC_S_UNKNOWN_AUTHN_SERVICE;
  }
  if (authzService != RPC_C_AUTHZ_NONE) {
    return RPC_S_UNKNOWN_AUTHN_SERVICE;
  }
  // Null is allowed. Otherwise the version must be 1 and the impersonation type 0 to 4;
  // capabilities and identity tracking are not examined.
  if (securityQos && (securityQos->Version != RPC_C_SECURITY_QOS_VERSION ||
                      securityQos->ImpersonationType > RPC_C_IMP_LEVEL_DELEGATE)) {
    return RPC_S_INVALID_ARG;
  }
  // The server learns the caller's identity from the socket itself; nothing else is negotiated.
  return RPC_S_OK;
}

// The caller's handle is nulled only on success. Freeing it again then finds no entry in the table
// and answers RPC_S_INVALID_BINDING.
RPC_STATUS RpcBindingFree(RPC_BINDING_HANDLE* binding) {
  if (!binding || !rpcrt::RemoveBinding(*binding)) {
    return RPC_S_INVALID_BINDING;
  }
  *binding = nullptr;
  return RPC_S_OK;
}
