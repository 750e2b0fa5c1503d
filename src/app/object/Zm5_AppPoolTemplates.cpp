// The application's answers from its template pool, which pages and the framework ask for by element id.

#include "app/object/HtmlSetupState.h"
#include "app/object/Zm5_App.h"

bool Zm5_App::CallOptionalHandler2(LPCWSTR id, std::u16string& html) { return html_->Template(id, html); }
