#pragma once

// Shared memory sections backed by the paging file (no file of their own): a mapping object, named or not, and
// views of it in the process's address space. A named section is found by its name through the installed
// provider, so the machine layer shares it with the prefix's other processes. A view stays usable after its
// mapping's handle is closed, until it is unmapped.

#include <cstdint>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/VirtualMemory.h"

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;
inline constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;

namespace win32 {

// The section behind a mapping handle: a memory file descriptor, owned, and the section's size in bytes.
class SharedMemory final : public KernelObject {
 public:
  SharedMemory(int descriptor, uint64_t size);
  ~SharedMemory() override;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  int Descriptor() const { return descriptor_; }
  uint64_t Size() const { return size_; }

 private:
  int descriptor_;
  uint64_t size_;
};

// A new zeroed section of that size; null with the last error set.
std::shared_ptr<SharedMemory> MakeProcessSharedMemory(const std::u16string& name, uint64_t size);

// Where the machine layer plugs in sections that the prefix's processes share by name. The default keeps names
// inside the process: a name lives while a handle to its section is open.
class SharedMemoryProvider {
 public:
  virtual ~SharedMemoryProvider() = default;
  // A handle (from InsertHandle) or null with the last error set. `alreadyExisted` is set when the name was taken.
  virtual HANDLE CreateSection(const std::u16string& name, uint64_t size, bool& alreadyExisted) = 0;
  virtual HANDLE OpenSection(const std::u16string& name) = 0;
};

// Null restores the in-process default. The provider must outlive its installation.
void SetSharedMemoryProvider(SharedMemoryProvider* provider);

}  // namespace win32

// Only sections of the paging file (`file` INVALID_HANDLE_VALUE) with PAGE_READWRITE and a size above 0;
// anything else fails with ERROR_INVALID_PARAMETER. A name taken already answers that section (its own size
// kept) with ERROR_ALREADY_EXISTS.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);
// ERROR_FILE_NOT_FOUND when no section has that name.
HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
// A view of `bytes` bytes from the offset (0: to the section's end); the offset is a multiple of the
// allocation granularity (64 KiB). FILE_MAP_WRITE or FILE_MAP_ALL_ACCESS make it writable. Null with
// ERROR_INVALID_HANDLE, ERROR_MAPPED_ALIGNMENT, ERROR_INVALID_PARAMETER (past the end) or
// ERROR_NOT_ENOUGH_MEMORY.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
// Only a view's start address; anything else fails with ERROR_INVALID_ADDRESS.
BOOL UnmapViewOfFile(LPCVOID address);
