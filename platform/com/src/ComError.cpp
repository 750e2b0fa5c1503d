/*
 * Turns an HRESULT into message text and throws it as a _com_error. The text is built on the first
 * request and kept in the exception object, so the returned pointer depends on that object staying
 * alive.
 */
#include "com/ComError.h"

#include "crt/Format.h"

namespace {

struct KnownError {
  HRESULT result;
  const char16_t* text;
};

// The system's texts of the results COM callers meet most.
constexpr KnownError kKnownErrors[] = {
    {E_NOTIMPL, u"Not implemented"},
    {E_NOINTERFACE, u"No such interface supported"},
    {E_POINTER, u"Invalid pointer"},
    {E_ABORT, u"Operation aborted"},
    {E_FAIL, u"Unspecified error"},
    {E_UNEXPECTED, u"Catastrophic failure"},
    {E_ACCESSDENIED, u"General access denied error"},
    {E_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, u"The parameter is incorrect."},
    {CO_E_NOTINITIALIZED, u"CoInitialize has not been called."},
    {REGDB_E_CLASSNOTREG, u"Class not registered"},
    {RPC_E_CHANGED_MODE, u"Cannot change thread mode after it is set."},
};

}  // namespace

const char16_t* _com_error::ErrorMessage() const {
  if (message_.empty()) {
    // The fallback is set first and replaced on a match: E_FAIL ends as "Unspecified error", while
    // an unlisted 0x80070002 keeps "Unknown error 0x80070002".
    message_ = crt::FormatW(u"Unknown error 0x%08X", static_cast<DWORD>(result_));
    for (const KnownError& known : kKnownErrors) {
      if (known.result == result_) {
        message_ = known.text;
      }
    }
  }
  return message_.c_str();
}

void _com_issue_error(HRESULT result) { throw _com_error(result); }
