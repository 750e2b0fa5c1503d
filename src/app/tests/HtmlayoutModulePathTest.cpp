/*
 * Checks that the path of HTMLayout.dll is built inside the program's own folder.
 */
#include "app/base/runtime/HtmlayoutModulePath.h"

#include <gtest/gtest.h>

#include "crt/Utf.h"

namespace {

TEST(HtmlayoutModulePathTest, NamesTheEngineBesideTheProgram) {
  EXPECT_EQ(std::u16string(InitHtmlayoutModulePath()), u"C:\\Program Files\\ZEMRO Software\\Zemro\\HTMLayout.dll");
}

}  // namespace
