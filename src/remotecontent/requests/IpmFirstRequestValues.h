#pragma once

// The request values that cost too much to take for every request (the machine identifier, the Chrome offer
// flag, the browser version): taken on the first request and kept. Requests run on any thread, so two first
// requests at once take them once; the later one waits for them.

#include <cstdint>
#include <mutex>
#include <string>

namespace remotecontent {

class IpmRequestSource;

struct IpmFirstValues {
  std::u16string machineId;
  bool chromeOffer = false;
  // The browser's major version; 0 when it cannot be told.
  int32_t ieVersion = 0;
};

class IpmFirstRequestValues {
 public:
  const IpmFirstValues& Get(const IpmRequestSource& source);

 private:
  std::once_flag taken_;
  IpmFirstValues values_;
};

// The process's own, which the request builder uses.
IpmFirstRequestValues& ProcessIpmFirstRequestValues();

}  // namespace remotecontent
