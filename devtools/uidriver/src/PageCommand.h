#pragma once

// The page a script's "load_page" command asks for, and whether the program has it.

#include <string>

namespace uidriver {

// Read as the program reads its commands: the named parameter "page" when the command has one
// ("load_page(page=page_status)"), else argument 2 ("load_page:page_status"); empty for other commands.
std::u16string PageOfCommand(const std::u16string& text);
// The resource the page is looked up by ("IDR_HTM_PAGE_STATUS").
std::u16string PageResourceName(const std::u16string& page);
// Looked up in the resource modules as the HTML windows look up a "res:" page.
bool PageExists(const std::u16string& page);

}  // namespace uidriver
