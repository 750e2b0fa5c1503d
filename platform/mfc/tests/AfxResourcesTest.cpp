// Resources are looked for in the resource module first, then in the program.

#include <filesystem>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "mfc/Mfc.h"
#include "modules/Modules.h"

namespace {

// The constructor lays the program module into a temporary prefix before a test body runs, so the
// lookups have a program to read from.
class AfxResourcesTest : public testing::Test {
 protected:
  AfxResourcesTest() {
    const auto folder = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
    // The folders have to exist first, because copy_file creates none.
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZM_PROGRAM_MODULE, folder / "zemroui.exe");
  }
  // The resource handle outlives a single test, so it goes back to null and the next test starts
  // from the default chain.
  ~AfxResourcesTest() override { AfxSetResourceHandle(nullptr); }

  machine::TemporaryPrefix prefix_;
};

TEST_F(AfxResourcesTest, TheProgramsOwnBitmapsLoadThroughTheResourceChain) {
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(136), RT_BITMAP), AfxGetInstanceHandle());
  CBitmap plus;
  ASSERT_TRUE(plus.LoadBitmap(136));
  BITMAP size;
  plus.GetBitmap(&size);
  EXPECT_EQ(size.bmWidth, 14);
  EXPECT_EQ(size.bmHeight, 14);
  CImageList states;
  // 13 is the width of one image, and the count comes from cutting the strip bitmap into pieces
  // that wide.
  ASSERT_TRUE(states.Create(208, 13, 0, RGB(255, 255, 255)));
  EXPECT_EQ(states.GetImageCount(), 5);
}

TEST_F(AfxResourcesTest, TheResourceModuleAnswersForWhatItHoldsAndTheInstanceForTheRest) {
  HMODULE program = GetModuleHandleW(nullptr);
  AfxSetResourceHandle(program);
  EXPECT_EQ(AfxGetResourceHandle(), program);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(165), RT_BITMAP), program);
  // An id the resource module lacks is answered with the instance handle, not with null.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(9999), RT_BITMAP), AfxGetInstanceHandle());
}

}  // namespace
