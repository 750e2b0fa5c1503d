#pragma once

// The state the namespace testing hooks set (shell/NamespaceTesting.h), as the namespace reads it.

#include <string_view>

#include "crt/WinTypes.h"

namespace shell {

// `path` is a normalised Windows path.
bool IsUnreadableFolder(std::u16string_view path);
UINT RequestedNameForm();

}  // namespace shell
