// Each thread joins one apartment model; repeated and mismatched initialisations answer as at home and
// only the counted ones need an uninitialisation.

#include "com/ComInit.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(ComInitTest, AnswersAndCountsPerThread) {
  ASSERT_FALSE(com::IsComInitialized());
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // Asking again for the same model succeeds with S_FALSE and raises the count to 2. Asking for
  // the other model fails and leaves the count alone, so exactly two calls to CoUninitialize are
  // due below.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);

  // The main thread is still initialised here, yet the new thread starts without COM and may take
  // the other model.
  std::thread other([] {
    EXPECT_FALSE(com::IsComInitialized());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
    CoUninitialize();
    EXPECT_FALSE(com::IsComInitialized());
  });
  other.join();

  CoUninitialize();
  EXPECT_TRUE(com::IsComInitialized()) << "the mismatched call was not counted, the repeated one was";
  CoUninitialize();
  EXPECT_FALSE(com::IsComInitialized());
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "a fresh start may choose the other model";
  CoUninitialize();
}

TEST(ComInitTest, TaskMemoryThroughTheAllocatorObject) {
  IMalloc* allocator = nullptr;
  ASSERT_EQ(CoGetMalloc(1, &allocator), S_OK);
  void* block = allocator->Alloc(24);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(allocator->GetSize(block), 24u);
  // Memory from the allocator object and from the CoTaskMem functions is one heap, so either may
  // resize or free it. Resizing can move the block, so the old pointer is replaced.
  block = CoTaskMemRealloc(block, 100);
  ASSERT_NE(block, nullptr);
  CoTaskMemFree(block);
  CoTaskMemFree(nullptr);
}

}  // namespace
