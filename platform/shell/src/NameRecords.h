#pragma once

// Names as STRRET records, in the form the tests asked for where it can carry the name.

#include <optional>
#include <string>

#include "shell/ShellFolder.h"

namespace shell {

// `offset` is where the item the name came from holds it in ANSI, when it does.
HRESULT MakeNameRecord(const std::u16string& text, std::optional<UINT> offset, STRRET& record);

}  // namespace shell
