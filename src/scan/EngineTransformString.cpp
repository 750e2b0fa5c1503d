/*
 * Converts a path list by calling one engine function twice: first to get a buffer, then, once the
 * text is copied, with null input to release it.
 */
#include "scan/EngineTransformString.h"

#include "crt/ErrorCodes.h"

namespace {

constexpr DWORD kReleaseConverted = 1;
constexpr DWORD kConvertPaths = 2;

}  // namespace

DWORD EngineTransformString(IZemroCore& core, std::u16string& text) {
  LPWSTR converted = nullptr;
  const DWORD status = core.ConvertScanAreas(text.c_str(), &converted, kConvertPaths);
  if (status != ERROR_SUCCESS || converted == nullptr) {
    return status;
  }
  text = converted;
  core.ConvertScanAreas(nullptr, &converted, kReleaseConverted);
  return ERROR_SUCCESS;
}
