#pragma once

// Which components of the installation a bit of a settings package stands for, and whether that component is
// on this computer.

#include <functional>
#include <string>

namespace settings {

// Whether the installer recorded the component (an installer id such as "zis_shl_fil") as installed.
using ComponentInstalledQuery = std::function<bool(const std::u16string& component)>;

// The installation's own answer.
bool IsComponentInstalled(const std::u16string& component);

// Bits without a component of their own are always or never present, whatever the query answers.
bool IsComponentBitPresent(unsigned bit, const ComponentInstalledQuery& installed);

}  // namespace settings
