#include "htmlui/elements/SuiteErrorText.h"

#include <vector>

#include "crt/Format.h"
#include "htmlui/ZmAppContext.h"
#include "suite/util/CZemroUtil.h"

namespace {

constexpr DWORD kErrorTextSize = 10000;

}  // namespace

std::u16string GetErrorText(CZemroUtil& util, DWORD code) {
  std::vector<char16_t> buffer(kErrorTextSize, u'\0');
  util.GetErrorString(code, buffer.data(), kErrorTextSize);
  buffer.back() = u'\0';
  return buffer.data();
}

namespace htmlui {

std::u16string ErrorTextOf(DWORD code) {
  // The dialog framework's own OK shows these texts, and no dialog is handed the application's context.
  ZmAppContext* context = GetZmAppContext();
  std::u16string text = context == nullptr ? std::u16string() : GetErrorText(context->Util(), code);
  return text.empty() ? crt::FormatW(u"%u", code) : text;
}

}  // namespace htmlui
