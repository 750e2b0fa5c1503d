/*
 * Counts the computers in the directory's global catalogue on a background thread and stores the
 * number with the time it was taken. ScheduleAdComputerCount compares that stored time with the
 * clock and starts the thread when a count is due. The thread runs CountAdComputers, which loads
 * the directory library, opens the search and walks the rows. Number and time are written only
 * after a complete success, so a failed count leaves the old values and is due again at the next
 * call.
 */
#include "app/object/AdComputerCount.h"

#include "adsi/Adsi.h"
#include "app/object/ComApartment.h"
#include "com/ClassRegistry.h"
#include "com/ComPtr.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/SettingNames.h"
#include "modules/Modules.h"
#include "win32/KernelObject.h"
#include "win32/Thread.h"

namespace {

// Rows are fetched in pages of 500, and the time limit, in seconds, applies to each page rather
// than to the whole search.
constexpr DWORD kSearchPageSize = 500;
constexpr DWORD kSearchPagedTimeLimit = 600;

// The directory library for the object's lifetime, with the four functions the count needs.
class DirectoryLibrary {
 public:
  DirectoryLibrary() : module_(LoadLibraryW(u"Activeds.dll")) {
    if (module_ == nullptr) {
      return;
    }
    // A function the library does not export stays null, which Complete reports; the pointers are
    // valid only while this object keeps the module loaded.
    openObject = reinterpret_cast<ADsOpenObjectFunction>(GetProcAddress(module_, "ADsOpenObject"));
    buildEnumerator = reinterpret_cast<ADsBuildEnumeratorFunction>(GetProcAddress(module_, "ADsBuildEnumerator"));
    freeEnumerator = reinterpret_cast<ADsFreeEnumeratorFunction>(GetProcAddress(module_, "ADsFreeEnumerator"));
    enumerateNext = reinterpret_cast<ADsEnumerateNextFunction>(GetProcAddress(module_, "ADsEnumerateNext"));
  }
  ~DirectoryLibrary() {
    if (module_ != nullptr) {
      FreeLibrary(module_);
    }
  }
  // A copy would free the same module a second time.
  DirectoryLibrary(const DirectoryLibrary&) = delete;
  DirectoryLibrary& operator=(const DirectoryLibrary&) = delete;

  bool Complete() const {
    return openObject != nullptr && buildEnumerator != nullptr && freeEnumerator != nullptr && enumerateNext != nullptr;
  }

  ADsOpenObjectFunction openObject = nullptr;
  ADsBuildEnumeratorFunction buildEnumerator = nullptr;
  ADsFreeEnumeratorFunction freeEnumerator = nullptr;
  ADsEnumerateNextFunction enumerateNext = nullptr;

 private:
  HMODULE module_;
};

// The search interface of the global catalogue's one child; empty when there is not exactly one.
com::ComPtr<IDirectorySearch> OpenCatalogSearch(const DirectoryLibrary& library, HRESULT& status) {
  com::ComPtr<IADsContainer> catalog;
  status =
      library.openObject(u"GC:", nullptr, nullptr, ADS_SECURE_AUTHENTICATION, IID_IADsContainer, catalog.PutVoid());
  com::ComPtr<IDirectorySearch> search;
  if (FAILED(status)) {
    return search;
  }
  IEnumVARIANT* enumerator = nullptr;
  status = library.buildEnumerator(catalog.Get(), &enumerator);
  if (FAILED(status)) {
    return search;
  }
  VARIANT child;
  VariantInit(&child);
  ULONG fetched = 0;
  status = library.enumerateNext(enumerator, 1, &child, &fetched);
  // Success alone is not enough: the enumerator can succeed without delivering a child. `search`
  // then stays empty, and the caller turns that into E_FAIL if the status is no failure.
  if (fetched == 1 && child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
    status = child.pdispVal->QueryInterface(IID_IDirectorySearch, search.PutVoid());
  }
  // The search interface holds its own reference, so the child and the enumerator can be released
  // here.
  VariantClear(&child);
  library.freeEnumerator(enumerator);
  return search;
}

ADS_SEARCHPREF_INFO IntegerPreference(ADS_SEARCHPREF preference, DWORD value) {
  ADS_SEARCHPREF_INFO info{};
  info.dwSearchPref = preference;
  info.vValue.dwType = ADSTYPE_INTEGER;
  info.vValue.Integer = value;
  return info;
}

// Counts the rows whose distinguished name is one; the status of the last search call.
HRESULT CountRows(IDirectorySearch& search, DWORD& count) {
  ADS_SEARCHPREF_INFO preferences[] = {IntegerPreference(ADS_SEARCHPREF_PAGESIZE, kSearchPageSize),
                                       IntegerPreference(ADS_SEARCHPREF_PAGED_TIME_LIMIT, kSearchPagedTimeLimit)};
  HRESULT status = search.SetSearchPreference(preferences, 2);
  if (FAILED(status)) {
    return status;
  }
  char16_t filter[] = u"(&(objectclass=computer))";
  char16_t attribute[] = u"distinguishedName";
  LPWSTR attributes[] = {attribute};
  ADS_SEARCH_HANDLE handle = nullptr;
  status = search.ExecuteSearch(filter, attributes, 1, &handle);
  if (FAILED(status)) {
    return status;
  }
  // S_OK means a row was delivered. The loop also ends at the end of the rows or on an error, and
  // both stay in `status`.
  while ((status = search.GetNextRow(handle)) == S_OK) {
    ADS_SEARCH_COLUMN column{};
    if (SUCCEEDED(search.GetColumn(handle, attribute, &column))) {
      // The type test comes first, so a row with another column type does not raise the count.
      // Reaching kMaxCountedComputers stops the search with `status` still S_OK, and the capped
      // number is a valid result. The column is freed before the break.
      const bool counted = column.dwADsType == ADSTYPE_DN_STRING && ++count >= kMaxCountedComputers;
      search.FreeColumn(&column);
      if (counted) {
        break;
      }
    }
  }
  search.CloseSearchHandle(handle);
  // A search that ran out of rows has counted every computer there is.
  return status == S_ADS_NOMORE_ROWS ? S_OK : status;
}

HRESULT SetDisplayTypeOfPathname() {
  com::ComPtr<IADsPathname> pathname;
  const HRESULT made =
      CoCreateInstance(CLSID_Pathname, nullptr, CLSCTX_INPROC_SERVER, IID_IADsPathname, pathname.PutVoid());
  // The object is released on return; only the status goes back, and a failure ends the count
  // before any row is read.
  return FAILED(made) ? made : pathname->SetDisplayType(ADS_DISPLAY_VALUE_ONLY);
}

}  // namespace

bool IsAdComputerCountDue(uint32_t lastTime, int64_t now) {
  return now > static_cast<int64_t>(static_cast<uint32_t>(lastTime + kAdCountIntervalSeconds));
}

HRESULT CountAdComputers(DWORD& count) try {
  count = 0;
  // The order of these locals matters: they are destroyed in reverse, so the search is released
  // before the library is unloaded, and the apartment object goes last.
  const ComApartment apartment;
  const DirectoryLibrary library;
  if (!library.Complete()) {
    return E_FAIL;
  }
  HRESULT status = S_OK;
  com::ComPtr<IDirectorySearch> search = OpenCatalogSearch(library, status);
  if (!search) {
    return FAILED(status) ? status : E_FAIL;
  }
  status = SetDisplayTypeOfPathname();
  return FAILED(status) ? status : CountRows(*search.Get(), count);
} catch (...) {
  // Nothing may escape into the thread procedure, so an exception becomes a status, which is then
  // the thread's exit code.
  return kAdCountException;
}

DWORD EnumerateAdComputersThread(LPVOID parameter) {
  DWORD count = 0;
  const HRESULT status = CountAdComputers(count);
  if (status == S_OK) {
    auto* core = static_cast<IZemroCore*>(parameter);
    core->SetPropertyInt(settings_keys::kComputersInAd, static_cast<int32_t>(count));
    core->SetPropertyInt(settings_keys::kComputersInAdLastTime,
                         static_cast<int32_t>(static_cast<uint32_t>(_time64(nullptr))));
  }
  return static_cast<DWORD>(status);
}

void ScheduleAdComputerCount(IZemroCore& core) {
  int32_t lastTime = 0;
  if (core.GetPropertyInt(settings_keys::kComputersInAdLastTime, &lastTime) != 0) {
    // With no stored time the last count is taken to be at 0, which makes a count due at any
    // present-day clock time.
    lastTime = 0;
  }
  if (!IsAdComputerCountDue(static_cast<uint32_t>(lastTime), _time64(nullptr))) {
    return;
  }
  // The thread gets the bare address of `core`, so the engine must outlive it. Closing the handle
  // does not stop the thread; it only gives up the means to wait for it.
  if (const HANDLE thread = CreateThread(nullptr, 0, &EnumerateAdComputersThread, &core, 0, nullptr)) {
    CloseHandle(thread);
  }
}
