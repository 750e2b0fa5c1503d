/*
 * Extracts the sample text from a statistics step and recognises the journal line of a call that
 * read exactly one sample. Both are plain text tests that keep no state.
 */
#include "StatisticsSampleStep.h"

#include "crt/Utf.h"

namespace uidriver {
namespace {

constexpr std::u16string_view kStatisticsSampleStep = u"driver:statistics_sample:";
constexpr std::string_view kReadCall = "Get";
constexpr std::string_view kReadOperation = "Statistics";
constexpr std::string_view kOneSampleAnswered = "(1) -> ";

}  // namespace

bool IsStatisticsSampleStep(std::u16string_view line) { return line.starts_with(kStatisticsSampleStep); }

std::optional<std::string> ParseStatisticsSampleStep(std::u16string_view line, std::string& error) {
  if (!IsStatisticsSampleStep(line)) {
    error = "unknown driver step";
    return std::nullopt;
  }
  const std::u16string_view sample = line.substr(kStatisticsSampleStep.size());
  if (sample.empty()) {
    error = "the statistics sample step names a sample: <Provider;time;value1;...>";
    return std::nullopt;
  }
  // The sample's fields are not checked; everything after the prefix, semicolons included, is
  // passed on as UTF-8.
  return crt::Utf16ToUtf8(sample);
}

// Splits at the first "(": "GetStatistics(1) -> 0" matches, as does a name with more between "Get"
// and "Statistics", but "(2)" or "(12)" in place of "(1)" does not.
bool IsOneSampleRead(std::string_view journalLine) {
  const size_t open = journalLine.find('(');
  // The npos test must stay first, since substr would throw with that position.
  return open != std::string_view::npos && journalLine.starts_with(kReadCall) &&
         journalLine.substr(0, open).ends_with(kReadOperation) &&
         journalLine.substr(open).starts_with(kOneSampleAnswered);
}

}  // namespace uidriver
