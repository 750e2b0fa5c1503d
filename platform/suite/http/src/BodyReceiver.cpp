/*
 * Puts each piece through the same order of checks, cancel, limit, then sink, and counts and
 * reports it only after the sink has taken it.
 */
#include "BodyReceiver.h"

namespace suite::http {

BodyReceiver::BodyReceiver(const Sink& sink, const std::atomic<bool>& cancelled, std::optional<uint64_t> maxBytes,
                           const Progress& progress)
    : sink_(sink), cancelled_(cancelled), maxBytes_(maxBytes), progress_(progress) {}

// The subtraction cannot wrap, because Take counts only pieces that fitted: with a limit of 10 and
// 8 received, 2 more bytes pass and 3 do not.
bool BodyReceiver::WouldPassLimit(size_t size) const { return maxBytes_ && size > *maxBytes_ - received_; }

bool BodyReceiver::Take(const char* data, size_t size, uint64_t announced) {
  if (cancelled_) {
    refusal_ = ERROR_CANCELLED;
    return false;
  }
  if (WouldPassLimit(size)) {
    refusal_ = ERROR_FILE_TOO_LARGE;
    return false;
  }
  if (!sink_(data, size)) {
    return false;
  }
  received_ += size;
  if (progress_) {
    progress_(received_, announced);
  }
  return true;
}

}  // namespace suite::http
