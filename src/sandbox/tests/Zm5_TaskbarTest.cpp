/*
 * Covers the life of the single taskbar object: nothing exists until GetInstance builds it, later
 * calls return the same pointer, and after DeleteInstance a new one can be made.
 */
#include "sandbox/Zm5_Taskbar.h"

#include <gtest/gtest.h>

#include "mfc/CWinApp.h"
#include "win32/Desktop.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

TEST(Zm5_TaskbarTest, OneInstanceIsMadeOnFirstUseWithItsClassAndDeletedAtExit) {
  ASSERT_FALSE(Zm5_Taskbar::IsCreated());
  Zm5_Taskbar* taskbar = Zm5_Taskbar::GetInstance();
  ASSERT_NE(taskbar, nullptr);
  EXPECT_TRUE(Zm5_Taskbar::IsCreated());
  EXPECT_EQ(Zm5_Taskbar::GetInstance(), taskbar);
  EXPECT_EQ(taskbar->GetSafeHwnd(), nullptr) << "its windows wait for the secure desktop";

  WNDCLASSEXW windowClass{};
  ASSERT_TRUE(GetClassInfoExW(AfxGetInstanceHandle(), Zm5_Taskbar::kWindowClass, &windowClass));
  EXPECT_EQ(windowClass.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
  EXPECT_EQ(windowClass.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)));

  Zm5_Taskbar::DeleteInstance();
  EXPECT_FALSE(Zm5_Taskbar::IsCreated());
  // A delete with no instance present must do nothing, and the next GetInstance must still
  // succeed. The returned pointer is only compared with null afterwards, never dereferenced.
  Zm5_Taskbar::DeleteInstance();
  Zm5_Taskbar* again = Zm5_Taskbar::GetInstance();
  EXPECT_TRUE(Zm5_Taskbar::IsCreated());
  Zm5_Taskbar::DeleteInstance();
  EXPECT_NE(again, nullptr);
}

}  // namespace
