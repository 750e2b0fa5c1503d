#pragma once

// The machine's WMI content as the prefix describes it, and the record of what was asked of it.

#include <optional>
#include <string>
#include <string_view>

#include <json/json.h>

#include "com/Wbem.h"

namespace com::wmi {

// The namespace's classes (class name to an array of instances); nothing when the machine lacks it. The
// local machine's part ("\\.\") may be left off.
std::optional<Json::Value> ReadNamespace(std::u16string_view name);
// The member of `object` whose name matches ignoring ASCII case; null when it has none.
const Json::Value* FindMember(const Json::Value& object, std::string_view name);
void RecordCall(std::u16string call);
// The failure a test injected for the step; S_OK when none.
HRESULT InjectedFailure(WmiStep step);

}  // namespace com::wmi
