#pragma once

#include <string>
#include <vector>

namespace hlengine::bench {

// A page with one table of the given number of rows, as the program's long lists are written.
std::string TablePage(int rows);
// A page of about the given number of elements: menus, lists, forms and a small table.
std::string MixedPage(int elements);
// The selectors the program asks most, for the query runs.
const std::vector<std::u16string>& QuerySelectors();
// A style sheet comparable to the engine's own defaults, for the reference parser.
const char* ReferenceMasterSheet();

}  // namespace hlengine::bench
