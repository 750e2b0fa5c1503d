// The application's answers from its template pool, which pages and the framework ask for by element id.

#include "app/object/HtmlSetupState.h"
#include "app/object/Zm5_App.h"

bool Zm5_App::CallOptionalHandler2(LPCWSTR id, std::u16string& html) {
  return id != nullptr && html_->pool != nullptr && html_->pool->GetTemplate(id, html);
}

bool Zm5_App::CallOptionalHandler3(LPCWSTR id, std::string& html, bool outer) {
  return id != nullptr && html_->pool != nullptr && html_->pool->GetTemplateUtf8(id, html, outer);
}
