#pragma once

// The page a script's "load_page" command asks for, the dialog resource a command names, and whether the
// program has them.

#include <string>

namespace uidriver {

// Read as the program reads its commands: the named parameter "page" when the command has one
// ("load_page(page=page_status)"), else argument 2 ("load_page:page_status"); empty for other commands.
std::u16string PageOfCommand(const std::u16string& text);
// The resource the page is looked up by ("IDR_HTM_PAGE_STATUS").
std::u16string PageResourceName(const std::u16string& page);
// Looked up in the resource modules as the HTML windows look up a "res:" page.
bool PageExists(const std::u16string& page);
// The named parameter "dialog" ("frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS_FW)"), else the first argument
// naming a page resource ("frame:settings:IDR_HTM_DIALOG_SETTINGS"); empty for none.
std::u16string DialogResourceOfCommand(const std::u16string& text);
// Looked up in the resource modules by its name, as a dialog loads its page.
bool DialogResourceExists(const std::u16string& name);

}  // namespace uidriver
