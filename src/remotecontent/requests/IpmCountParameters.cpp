/*
 * Adds detection counts and scan totals from the log, with the element number deciding which of
 * the two groups is asked for. The choices are independent: element 58 gets both, element 3 only
 * the detections, element 1 neither.
 */
#include "remotecontent/requests/IpmCountParameters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "engine/interfaces/IZemroLog.h"

namespace {

constexpr DWORD kLastYear = 3;
constexpr std::array<int32_t, 3> kScanTotalElements = {2, 55, 58};
constexpr unsigned kBytesToMiB = 20;

// A wider count goes as its low 32 bits, signed.
std::u16string Decimal(uint64_t count) { return crt::FormatW(u"%d", static_cast<int32_t>(count)); }

std::u16string DetectionsOf(IZemroLog& log, LPCWSTR provider) {
  DWORD count = 0;
  // A failed read counts as 0, so the key is still set.
  return Decimal(log.GetDetectionCount(provider, kLastYear, &count) == ERROR_SUCCESS ? count : 0);
}

void AddScanTotals(IZemroLog& log, IpmParameters& parameters) {
  OnDemandScanTotals onDemand{};
  ShieldScanTotals fileShield{};
  ShieldScanTotals mailShield{};
  ShieldScanTotals webShield{};
  // One call fills all four records; if it fails, none of the keys below is set, unlike the
  // detection counts, which then go as 0.
  if (log.GetScanTotals(&onDemand, &fileShield, &mailShield, &webShield) != ERROR_SUCCESS) {
    return;
  }
  parameters[u"p_sim"] = Decimal(onDemand.filesScanned);
  parameters[u"p_ssm"] = Decimal(onDemand.filesInfected);
  // Whole mebibytes, rounded down: 5,767,168 bytes give 5, and less than 1,048,576 gives 0.
  // Shifting before Decimal narrows to 32 bits keeps the number from wrapping until the total
  // reaches 2 PiB.
  parameters[u"p_som"] = Decimal(onDemand.bytesScanned >> kBytesToMiB);
  parameters[u"p_sem"] = Decimal(onDemand.scans);
  parameters[u"p_fsm"] = Decimal(fileShield.objectsScanned);
  parameters[u"p_fim"] = Decimal(fileShield.objectsInfected);
  parameters[u"p_msm"] = Decimal(mailShield.objectsScanned);
  parameters[u"p_mim"] = Decimal(mailShield.objectsInfected);
  parameters[u"p_wsm"] = Decimal(webShield.objectsScanned);
  parameters[u"p_wim"] = Decimal(webShield.objectsInfected);
}

}  // namespace

// Elements 0 and 1 never show detections.
void AddCountParameters(IZemroLog& log, int32_t element, IpmParameters& parameters) {
  if (element != 0 && element != 1) {
    parameters[u"p_inf"] = DetectionsOf(log, nullptr);
    parameters[u"p_wnf"] = DetectionsOf(log, u"WebShield");
  }
  if (std::ranges::find(kScanTotalElements, element) != kScanTotalElements.end()) {
    AddScanTotals(log, parameters);
  }
}
