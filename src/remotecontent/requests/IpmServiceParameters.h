#pragma once

// The request parameters of the suite's services that only some installations have: the VPN, the clean-up
// service and the business console. Each group goes in only where its service is there.

#include <cstdint>

#include "remotecontent/requests/IpmParameters.h"

class IZemroCore;

// The clean-up service's own key under HKEY_LOCAL_MACHINE, named after its web domain; its "ZemroToken" is the
// token the service knows this installation by.
inline constexpr const char16_t* kCleanupServiceKey = u"Software\\dustranger.com";

namespace remotecontent {
class IpmRequestSource;
}

// The clean-up result of some elements is reset once they have sent it.
void AddServiceParameters(IZemroCore& core, const remotecontent::IpmRequestSource& source, int32_t element,
                          IpmParameters& parameters);
