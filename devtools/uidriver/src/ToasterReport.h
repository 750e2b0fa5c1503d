#pragma once

// What the driver tells of the open toasters: whether one is still moving, and a line for each.

#include <string>
#include <vector>

class ZmToasterManager;

namespace uidriver {

// True while a toaster waits to slide in, slides in or slides out.
bool ToastersMoving(const ZmToasterManager& toasters);
// "toaster 1 of 2: type 3, shown, (1620, 820)-(1920, 1040), page 1 / 2" for each open toaster, in stack order.
std::vector<std::string> ToasterLines(const ZmToasterManager& toasters);

}  // namespace uidriver
