/*
 * Provides shared memory sections on top of memfd descriptors and maps views of them with mmap.
 * Creating or opening a named section goes to the installed provider, or to a table inside this
 * process if there is none. The handle keeps the section and its descriptor alive, while a mapped
 * view lives on by itself until it is unmapped. Views are recorded by start address, because
 * unmapping is given no length.
 */
#include "win32/FileMapping.h"

#include <atomic>
#include <map>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/ModuleObject.h"
#include "crt/Utf.h"

namespace win32 {

// Takes over the descriptor, which the destructor closes; nobody else may close it.
SharedMemory::SharedMemory(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}

SharedMemory::~SharedMemory() { ::close(descriptor_); }

std::shared_ptr<SharedMemory> MakeProcessSharedMemory(const std::u16string& name, uint64_t size) {
  // The name is just a label to the kernel: two calls with the same name give two separate
  // memories. Sharing by name is the provider's work.
  const int descriptor = ::memfd_create(crt::Utf16ToUtf8(name).c_str(), MFD_CLOEXEC);
  if (descriptor < 0) {
    return crt::FailWith<std::shared_ptr<SharedMemory>>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  // A new memfd is empty. It needs its size before it is mapped, since touching pages past the end
  // of the file raises SIGBUS.
  if (::ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
    ::close(descriptor);
    return crt::FailWith<std::shared_ptr<SharedMemory>>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  return std::make_shared<SharedMemory>(descriptor, size);
}

}  // namespace win32

namespace {

// The default: names known only inside this process.
class ProcessSections final : public win32::SharedMemoryProvider {
 public:
  HANDLE CreateSection(const std::u16string& name, uint64_t size, bool& alreadyExisted) override {
    const std::lock_guard lock(mutex_);
    // An unknown name gets an empty entry here, and a name whose section is gone has an expired
    // one. Both lock to null and lead to a new section.
    std::shared_ptr<win32::SharedMemory> section = sections_[name].lock();
    // An existing section keeps its own size; the size asked for is then ignored.
    alreadyExisted = section != nullptr;
    if (!section) {
      section = win32::MakeProcessSharedMemory(name, size);
      if (!section) {
        return nullptr;
      }
      sections_[name] = section;
    }
    return win32::InsertHandle(std::move(section));
  }

  HANDLE OpenSection(const std::u16string& name) override {
    const std::lock_guard lock(mutex_);
    const auto found = sections_.find(name);
    std::shared_ptr<win32::SharedMemory> section = found != sections_.end() ? found->second.lock() : nullptr;
    if (!section) {
      return crt::FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, nullptr);
    }
    return win32::InsertHandle(std::move(section));
  }

 private:
  std::mutex mutex_;
  // Weak, so that the table does not keep a section alive: once its last handle is closed and no
  // call still uses it, the name is free again.
  std::map<std::u16string, std::weak_ptr<win32::SharedMemory>> sections_;
};

std::atomic<win32::SharedMemoryProvider*> g_provider{nullptr};

win32::SharedMemoryProvider& CurrentProvider() {
  static auto* local = crt::NewModuleObject<ProcessSections>();
  win32::SharedMemoryProvider* installed = g_provider.load();
  return installed != nullptr ? *installed : *local;
}

}  // namespace

// The provider is not owned and must outlive its use here. Null goes back to the table inside this
// process.
void win32::SetSharedMemoryProvider(SharedMemoryProvider* provider) { g_provider.store(provider); }

namespace {

constexpr uint64_t kAllocationGranularity = 64 * 1024;

// The views mapped so far, by start address, with their lengths.
std::mutex g_viewsMutex;
std::map<const void*, size_t> g_views;

bool HasName(LPCWSTR name) { return name != nullptr && *name != 0; }

// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
// Join(1, 16) gives 0x100000010.
uint64_t Join(DWORD high, DWORD low) { return (static_cast<uint64_t>(high) << 32) | low; }

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
  const uint64_t size = Join(maximumSizeHigh, maximumSizeLow);
  // Only new read-write memory of a nonzero size is supported, not the mapping of a real file.
  if (file != INVALID_HANDLE_VALUE || protect != PAGE_READWRITE || size == 0) {
    return crt::FailWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  }
  if (!HasName(name)) {
    std::shared_ptr<win32::SharedMemory> section = win32::MakeProcessSharedMemory(u"", size);
    if (!section) {
      return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return win32::InsertHandle(std::move(section));
  }
  bool alreadyExisted = false;
  HANDLE handle = CurrentProvider().CreateSection(name, size, alreadyExisted);
  if (handle) {
    SetLastError(alreadyExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  }
  return handle;
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
  if (!HasName(name)) {
    return crt::FailWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  }
  return CurrentProvider().OpenSection(name);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  const std::shared_ptr<win32::SharedMemory> section = win32::FindHandleAs<win32::SharedMemory>(mapping);
  if (!section) {
    return crt::FailWith<LPVOID>(ERROR_INVALID_HANDLE, nullptr);
  }
  const uint64_t offset = Join(offsetHigh, offsetLow);
  // Stricter than mmap, which asks for page alignment alone: an offset of 65536 passes, while 4096
  // is refused.
  if (offset % kAllocationGranularity != 0) {
    return crt::FailWith<LPVOID>(ERROR_MAPPED_ALIGNMENT, nullptr);
  }
  // The first test keeps the subtraction from wrapping below zero, and comparing with the
  // remainder avoids an overflow in offset + bytes. In a section of 0x30000 bytes, offset 0x10000
  // leaves at most 0x20000.
  if (offset >= section->Size() || bytes > section->Size() - offset) {
    return crt::FailWith<LPVOID>(ERROR_INVALID_PARAMETER, nullptr);
  }
  // Zero bytes asks for everything from the offset to the end of the section.
  const size_t length = bytes != 0 ? bytes : static_cast<size_t>(section->Size() - offset);
  const bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
  void* view = ::mmap(nullptr, length, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, section->Descriptor(),
                      static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    return crt::FailWith<LPVOID>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  const std::lock_guard lock(g_viewsMutex);
  g_views[view] = length;
  return view;
}

BOOL UnmapViewOfFile(LPCVOID address) {
  const std::lock_guard lock(g_viewsMutex);
  // Only the exact start address of a view is found; an address inside it is refused.
  const auto view = g_views.find(address);
  if (view == g_views.end()) {
    return crt::FailWith<BOOL>(ERROR_INVALID_ADDRESS, FALSE);
  }
  ::munmap(const_cast<void*>(view->first), view->second);
  // The lock is held over both steps: once unmapped, the address may be given to another thread's
  // new view, whose entry has to wait until this one is erased.
  g_views.erase(view);
  return TRUE;
}
