/*
 * Loads a fixture page into an engine window and lets tests call a behaviour's value methods
 * directly. The two Call functions build the parameters that the engine would pass, so they
 * exercise handle_method_call without going through the page.
 */
#include "PropertyPage.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "hlengine/Value.h"
#include "htmlui/elements/ValueText.h"

namespace settings::testing {

PropertyPage::PropertyPage(std::string_view fixture) {
  std::ifstream file(std::filesystem::path(ZM_PROPERTY_PAGES) / fixture);
  // A missing fixture is recorded as a failure, but construction goes on.
  EXPECT_TRUE(file) << fixture;
  std::ostringstream html;
  html << file.rdbuf();
  window_.Load(html.str());
}

htmlayout::dom::element PropertyPage::Find(std::u16string_view id) const {
  return htmlayout::dom::element(window_.Find(u"#" + std::u16string(id)));
}

std::u16string PropertyPage::ValueOf(std::u16string_view id) const {
  return htmlui::ValueText(Find(id).get_value().raw());
}

std::u16string CallGetValue(htmlayout::event_handler& control, HELEMENT element) {
  VALUE_PARAMS params;
  params.methodID = GET_VALUE;
  const bool answered = control.handle_method_call(element, params) != FALSE;
  // The answer has to be taken before the parameter value is cleared.
  const json::value answer = json::value::from(params.val);
  ValueClear(&params.val);
  return answered ? answer.get_string() : u"(unanswered)";
}

bool CallSetValue(htmlayout::event_handler& control, HELEMENT element, std::u16string_view text) {
  VALUE_PARAMS params;
  params.methodID = SET_VALUE;
  const json::value value(text);
  // The parameters get their own copy, which is cleared below whether or not the call was taken.
  ValueCopy(&params.val, &value.raw());
  const bool taken = control.handle_method_call(element, params) != FALSE;
  ValueClear(&params.val);
  return taken;
}

}  // namespace settings::testing
