#include "htmlui/elements/SuiteErrorText.h"

#include <vector>

#include "crt/Format.h"
#include "htmlui/ZmAppContext.h"
#include "suite/util/CZemroUtil.h"

namespace htmlui {
namespace {

constexpr DWORD kErrorTextSize = 10000;

std::u16string SuiteText(DWORD code) {
  ZmAppContext* context = GetZmAppContext();
  if (context == nullptr) {
    return {};
  }
  std::vector<char16_t> buffer(kErrorTextSize, u'\0');
  context->Util().GetErrorString(code, buffer.data(), kErrorTextSize);
  buffer.back() = u'\0';
  return buffer.data();
}

}  // namespace

std::u16string ErrorTextOf(DWORD code) {
  std::u16string text = SuiteText(code);
  return text.empty() ? crt::FormatW(u"%u", code) : text;
}

}  // namespace htmlui
