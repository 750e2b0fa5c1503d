// The simulated core's clean-up service results (SkipfastResults.h).

#include <string>

#include "SimulatedCore.h"
#include "SimulatedEngine.h"
#include "SkipfastResults.h"
#include "crt/ErrorCodes.h"

namespace enginesim {

DWORD SimulatedCore::GetSkipfastResults(std::string& results) {
  return engine_.Call("GetSkipfastResults", "", [&] {
    results = SkipfastResults();
    return DWORD{ERROR_SUCCESS};
  });
}

}  // namespace enginesim
