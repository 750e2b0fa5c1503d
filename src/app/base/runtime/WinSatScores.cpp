/*
 * Answers the two scores from the settings when both are there, and otherwise asks Windows over
 * COM and stores what came back. The settings hold whole hundredths, so 5.9 is kept as 590.
 * Failures of the query and the mere lack of an assessment take different paths, and this decides
 * whether a later call asks Windows again.
 */
#include "app/base/runtime/WinSatScores.h"

#include <cmath>
#include <cstdint>

#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "com/WinSat.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"
#include "suite/settings/Settings.h"

namespace {

constexpr int32_t kNotMeasured = -1;
constexpr float kStoredScale = 100.0F;
constexpr float kUnknownScore = -1.0F;

int32_t StoredScore(LPCWSTR url) {
  int32_t value = kNotMeasured;
  return kdw::settings::GetProperty(url, &value) == ERROR_SUCCESS ? value : kNotMeasured;
}

// Rounded to the nearest hundredth, since a product just below a whole number would otherwise lose
// one. The unknown score -1 becomes -100.
void StoreScore(LPCWSTR url, float score) {
  kdw::settings::SetProperty(url, static_cast<int32_t>(std::lround(score * kStoredScale)));
}

HRESULT ReadResults(IProvideWinSATResultsInfo& results, float& processorScore, float& systemScore) {
  WINSAT_ASSESSMENT_STATE state = WINSAT_ASSESSMENT_STATE_UNKNOWN;
  HRESULT status = results.get_AssessmentState(&state);
  // With another assessment state the call itself succeeded, so its success code is returned and
  // both scores keep the values the caller set.
  if (FAILED(status) ||
      (state != WINSAT_ASSESSMENT_STATE_VALID && state != WINSAT_ASSESSMENT_STATE_INCOHERENT_WITH_HARDWARE)) {
    return status;
  }
  if (status = results.get_SystemRating(&systemScore); FAILED(status)) {
    return status;
  }
  com::ComPtr<IProvideWinSATAssessmentInfo> processor;
  if (status = results.GetAssessmentInfo(WINSAT_ASSESSMENT_CPU, processor.Put()); FAILED(status)) {
    return status;
  }
  return processor->get_Score(&processorScore);
}

}  // namespace

HRESULT QueryWinSatScores(float& processorScore, float& systemScore) {
  // Set before anything can return early, so each path that reads no score leaves -1 behind.
  processorScore = kUnknownScore;
  systemScore = kUnknownScore;
  CoInitialize(nullptr);
  com::ComPtr<IQueryRecentWinSATAssessment> query;
  if (FAILED(CoCreateInstance(CLSID_CQueryWinSAT, nullptr, CLSCTX_INPROC_SERVER, IID_IQueryRecentWinSATAssessment,
                              query.PutVoid()))) {
    // A query object that cannot be made counts as "no assessment", not as a failure.
    return S_OK;
  }
  com::ComPtr<IProvideWinSATResultsInfo> results;
  if (const HRESULT status = query->get_Info(results.Put()); FAILED(status)) {
    return status;
  }
  return ReadResults(*results.Get(), processorScore, systemScore);
}

DWORD GetWinSatScores(float& processorScore, float& systemScore) {
  const int32_t storedSystem = StoredScore(settings_keys::kWinSatSystemScore);
  const int32_t storedProcessor = StoredScore(settings_keys::kWinSatProcessorScore);
  // Any negative value, not only -1: a query that found no assessment stores -100, and Windows is asked again.
  if (storedSystem >= 0 && storedProcessor >= 0) {
    systemScore = static_cast<float>(storedSystem) / kStoredScale;
    processorScore = static_cast<float>(storedProcessor) / kStoredScale;
    return 0;
  }
  DWORD answer = 0;
  // A failed query may have filled in the system score already, so both are reset. The zeros are
  // then stored and pass the test for measured values above: the next call answers 0 with both
  // scores 0 and does not ask Windows again.
  if (FAILED(QueryWinSatScores(processorScore, systemScore))) {
    processorScore = 0;
    systemScore = 0;
    answer = 1;
  }
  StoreScore(settings_keys::kWinSatSystemScore, systemScore);
  StoreScore(settings_keys::kWinSatProcessorScore, processorScore);
  return answer;
}
