/*
 * Sets up the shared fixture for tests of the home page, with an application joined to the
 * simulated engine, and gives them short ways to read child ids and set engine properties.
 */
#include "HomePageTesting.h"

#include "hlengine/ElementApi.h"

namespace home::testing {

HomePageTest::HomePageTest() {
  UseEnglish(ZM_PACKED_PROGRAM_FOLDER);
  app_.engineCore = &engine_.Core();
  ConnectEngine(pagetest::kFirewall);
}

// A child without an id adds an empty string, so positions still match the children; a selector
// that finds nothing gives an empty list.
std::vector<std::u16string> HomePageTest::ChildIds(const char* selector) const {
  std::vector<std::u16string> ids;
  const htmlayout::dom::element parent = Find(selector);
  for (UINT index = 0; parent.is_valid() && index < parent.children_count(); ++index) {
    const char16_t* id = parent.child(index).get_attribute("id");
    ids.emplace_back(id != nullptr ? id : u"");
  }
  return ids;
}

void HomePageTest::InstallComponent(const std::u16string& component) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt((u"zemrocfg://enginesim/Components/" + component).c_str(), 0), 0u);
}

// A failed ASSERT leaves only this helper, and the calling test goes on.
void HomePageTest::SetProperty(const std::u16string& url, int32_t value) const {
  ASSERT_EQ(engine_.Core().SetPropertyInt(url.c_str(), value), 0u) << "property";
}

}  // namespace home::testing
