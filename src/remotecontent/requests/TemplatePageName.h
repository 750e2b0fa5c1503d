#pragma once

// The page name of an HTML template id: "IDR_HTM_DIALOG_SETTINGS" gives "dialog_settings".

#include <string>
#include <string_view>

// A text holding "IDR_HTM_" anywhere loses its first eight characters; every text comes back in lower case.
std::u16string TemplateIdToPageName(std::u16string_view templateId);
