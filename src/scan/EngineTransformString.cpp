#include "scan/EngineTransformString.h"

#include "crt/ErrorCodes.h"

namespace {

constexpr DWORD kReleaseConverted = 1;
constexpr DWORD kConvertPaths = 2;

}  // namespace

bool EngineTransformString(IZemroCore& core, std::u16string& text) {
  LPWSTR converted = nullptr;
  if (core.ConvertScanAreas(text.c_str(), &converted, kConvertPaths) != ERROR_SUCCESS || converted == nullptr) {
    return false;
  }
  text = converted;
  core.ConvertScanAreas(nullptr, &converted, kReleaseConverted);
  return true;
}
