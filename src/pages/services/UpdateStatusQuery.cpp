#include "pages/services/UpdateStatusQuery.h"

int32_t UpdateStatusQuery::Query(Progress& progress, std::span<char16_t> statusText) {
  progress = Progress{};
  if (!statusText.empty()) {
    statusText.front() = u'\0';
  }
  return kNone;
}
