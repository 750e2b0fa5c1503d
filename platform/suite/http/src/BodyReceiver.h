#pragma once

// Takes the body of one transfer piece by piece and hands it to the download's sink. Once the download is
// cancelled, or when a piece would pass the size limit, it refuses the piece, which ends the transfer: a
// cancelled or endless answer costs no more than the piece in hand.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "crt/ErrorCodes.h"
#include "crt/WinTypes.h"

namespace suite::http {

class BodyReceiver {
 public:
  using Sink = std::function<bool(const char*, size_t)>;
  using Progress = std::function<void(uint64_t received, uint64_t total)>;

  // No `maxBytes`: any length. The references must outlive the receiver.
  BodyReceiver(const Sink& sink, const std::atomic<bool>& cancelled, std::optional<uint64_t> maxBytes,
               const Progress& progress);

  // False ends the transfer. `announced` is the answer's announced length, 0 when unknown.
  bool Take(const char* data, size_t size, uint64_t announced);
  // Why Take refused: ERROR_CANCELLED or ERROR_FILE_TOO_LARGE; ERROR_SUCCESS when it did not, or when the
  // sink did, which explains itself.
  DWORD Refusal() const { return refusal_; }

 private:
  bool WouldPassLimit(size_t size) const;

  const Sink& sink_;
  const std::atomic<bool>& cancelled_;
  const std::optional<uint64_t> maxBytes_;
  const Progress& progress_;
  uint64_t received_ = 0;
  DWORD refusal_ = ERROR_SUCCESS;
};

}  // namespace suite::http
