#pragma once

// The machine's process-creation events: the subscriptions of WMI sinks, each delivered on a thread of its own,
// and the unsecured apartment whose stubs WMI calls back.

#include <cstdint>
#include <optional>
#include <string_view>

#include "com/Wbem.h"

namespace com::wmi {

// The polling interval in seconds of the one event query the machine serves; nothing for any other query.
std::optional<uint32_t> ParseProcessCreationQuery(std::u16string_view query);
// The sink hears of every process that starts from now on, `intervalSeconds` after its start.
void SubscribeProcessCreation(IWbemObjectSink* sink, uint32_t intervalSeconds);
// WBEM_E_NOT_FOUND when the sink has no subscription.
HRESULT CancelProcessCreation(IWbemObjectSink* sink);

IClassFactory* MakeUnsecuredApartmentFactory();

}  // namespace com::wmi
