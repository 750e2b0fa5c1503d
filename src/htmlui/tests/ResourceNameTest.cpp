/*
 * Checks how ResolveResourceUrl turns a URL and a kind into a resource name, a resource type and
 * the flags for language, theme and mirroring. Each row of the table runs through one
 * parameterized test, where a null name means that no request may come back.
 */
#include "htmlui/resources/ResourceName.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "modules/Modules.h"

namespace {

struct NameCase {
  const char16_t* url;
  UINT kind;
  const char16_t* name;  // null: nothing is loaded
  LPCWSTR type;
  bool language;
  bool theme;
  bool mirror;
};

std::string TypeText(LPCWSTR type) {
  if (type == nullptr) {
    return "none";
  }
  // A predefined type is a small integer stored in the pointer and must not be read as a string;
  // RT_HTML becomes "#23". Named types are compared by their text, not by their address.
  if (IS_INTRESOURCE(type)) {
    return "#" + std::to_string(reinterpret_cast<uintptr_t>(type));
  }
  return crt::Utf16ToUtf8(type);
}

class ResourceNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ResourceNameTest, MapsTheUrlToNameTypeAndModules) {
  const NameCase& c = GetParam();
  const std::optional<htmlui::ResourceRequest> request = htmlui::ResolveResourceUrl(c.url, c.kind);
  if (c.name == nullptr) {
    EXPECT_FALSE(request.has_value());
    // Leaves before the optional is dereferenced, since a refused URL has no value.
    return;
  }
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(crt::Utf16ToUtf8(request->name), crt::Utf16ToUtf8(c.name));
  EXPECT_EQ(TypeText(request->type), TypeText(c.type));
  EXPECT_EQ(request->language, c.language);
  EXPECT_EQ(request->theme, c.theme);
  EXPECT_EQ(request->mirror, c.mirror);
}

const LPCWSTR kImage = u"HTML_IMG";

// Names are upper-cased and separators become underscores, so "$img/logo-small.png" gives
// IDR_HTM_IMG_LOGO_SMALL_PNG. One character after "res:" is refused, but "$a" passes because the
// marker counts towards the length. The prefix must stand at the start and in lower case.
INSTANTIATE_TEST_SUITE_P(
    Urls, ResourceNameTest,
    ::testing::Values(NameCase{u"res:common.css", 2, u"IDR_HTM_COMMON_CSS", RT_HTML, false, false, true},
                      NameCase{u"res:$img/logo-small.png", 1, u"IDR_HTM_IMG_LOGO_SMALL_PNG", kImage, true, false,
                               false},
                      NameCase{u"res:#dialog\\main.html", 0, u"IDR_HTM_DIALOG_MAIN_HTML", RT_HTML, false, true, true},
                      NameCase{u"res:arrow.cur", 3, u"IDR_HTM_ARROW_CUR", RT_CURSOR, false, false, false},
                      NameCase{u"res:ab", 0, u"IDR_HTM_AB", RT_HTML, false, false, true},
                      NameCase{u"res:$a", 0, u"IDR_HTM_A", RT_HTML, true, false, true},
                      NameCase{u"res:a", 0, nullptr, nullptr, false, false, false},
                      NameCase{u"res:script.js", 4, nullptr, nullptr, false, false, false},
                      NameCase{u"res:page.html", 9, nullptr, nullptr, false, false, false},
                      NameCase{u"file:page.html", 0, nullptr, nullptr, false, false, false},
                      NameCase{u"RES:page.html", 0, nullptr, nullptr, false, false, false},
                      NameCase{u"http://x/res:page", 0, nullptr, nullptr, false, false, false}));

}  // namespace
