/*
 * Releases a kernel handle by passing it on to CloseHandle.
 */
#include "win32/UniqueHandle.h"

#include "win32/KernelObject.h"

namespace win32 {

void KernelHandleTraits::Release(HANDLE handle) { CloseHandle(handle); }

}  // namespace win32
