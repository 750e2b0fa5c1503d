#pragma once

// The driver's script: one page command a line ("load_page:page_status"), in UTF-8. Blank lines and lines
// starting with "#" are left out; blanks around a command and a line's carriage return are dropped.

#include <istream>
#include <string>
#include <vector>

namespace uidriver {

std::vector<std::u16string> ReadDriverScript(std::istream& script);

}  // namespace uidriver
