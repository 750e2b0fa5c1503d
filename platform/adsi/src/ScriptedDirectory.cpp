/*
 * Answers the Active Directory client calls of a program under test from a prepared script and
 * records what the program did. ADsOpenObject gives the catalogue object, its enumerator gives
 * child objects, and each child runs searches whose rows come from the script. The exports are
 * plain functions without a context argument, so they and the COM objects share one process-wide
 * state behind a mutex. That state points at the script of the living ScriptedDirectory, which
 * must therefore outlive the calls that read it.
 */
#include "adsi/ScriptedDirectory.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "adsi/Adsi.h"
#include "com/ClassFactory.h"
#include "com/ClassRegistry.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "crt/Utf.h"
#include "modules/SystemModules.h"

namespace adsi {
namespace {

constexpr char16_t kGlobalCatalog[] = u"GC:";
constexpr char16_t kNameColumn[] = u"distinguishedName";

struct DirectoryState {
  std::mutex mutex;
  // Borrowed from the Installation of the living ScriptedDirectory; null before one is constructed
  // and after one is destroyed.
  const DirectoryScript* script = nullptr;
  // Outlives the directory that gathered it, until the next ScriptedDirectory starts a new record.
  DirectoryUse use;
};

DirectoryState& State() {
  static DirectoryState state;
  return state;
}

// Every object of the directory counts itself while it lives, so tests see what the program left held.
template <typename... Interfaces>
class DirectoryObject : public com::ComObject<Interfaces...> {
 protected:
  DirectoryObject() {
    // The mutex is not recursive, so no directory object may be created, or lose its last
    // reference, while the calling code holds this lock: the thread would wait for itself.
    std::lock_guard lock(State().mutex);
    ++State().use.liveObjects;
  }
  ~DirectoryObject() override {
    std::lock_guard lock(State().mutex);
    --State().use.liveObjects;
  }
};

// The dispatch part of the directory's objects: nothing is callable by name.
template <typename Face, typename... More>
class DispatchObject : public DirectoryObject<Face, More...> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

// What an ADS_SEARCH_HANDLE points to. `next` is the index to read next, `row` the one GetColumn
// answers from; `row` is empty before the first read and after a read that gave no row.
struct SearchCursor {
  size_t next = 0;
  std::optional<size_t> row;
};

class DomainSearch final : public DispatchObject<IDispatch, IDirectorySearch> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Both bases derive from IUnknown, so one must be picked; answering through IDispatch each
    // time keeps the object's COM identity the same pointer.
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      return Give<IDispatch>(this, object);
    }
    if (iid == IID_IDirectorySearch) {
      return Give<IDirectorySearch>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT SetSearchPreference(ADS_SEARCHPREF_INFO* preferences, DWORD count) override {
    std::lock_guard lock(State().mutex);
    // Preferences are only recorded, as pairs of id and integer in the order given, and each one
    // is reported as accepted; they do not change how rows are answered.
    for (DWORD index = 0; index < count; ++index) {
      State().use.preferences.emplace_back(preferences[index].dwSearchPref, preferences[index].vValue.Integer);
      preferences[index].dwStatus = ADS_STATUS_S_OK;
    }
    return S_OK;
  }
  HRESULT ExecuteSearch(LPWSTR filter, LPWSTR* attributes, DWORD attributeCount, ADS_SEARCH_HANDLE* search) override {
    if (filter == nullptr || search == nullptr) {
      return E_INVALIDARG;
    }
    std::lock_guard lock(State().mutex);
    // The filter replaces that of an earlier search while the attributes are appended, so after
    // two searches the record holds the last filter and both attribute lists. Neither selects rows
    // or columns.
    State().use.filter = filter;
    for (DWORD index = 0; index < attributeCount; ++index) {
      State().use.attributes.emplace_back(attributes[index]);
    }
    ++State().use.openSearches;
    *search = new SearchCursor();
    return S_OK;
  }
  HRESULT AbandonSearch(ADS_SEARCH_HANDLE) override { return S_OK; }
  HRESULT GetFirstRow(ADS_SEARCH_HANDLE search) override {
    // Only rewinds; GetNextRow takes the lock itself, so this method must not hold it across the
    // call.
    static_cast<SearchCursor*>(search)->next = 0;
    return GetNextRow(search);
  }
  HRESULT GetNextRow(ADS_SEARCH_HANDLE search) override {
    auto* cursor = static_cast<SearchCursor*>(search);
    std::lock_guard lock(State().mutex);
    const DirectoryScript& script = *State().script;
    cursor->row.reset();
    // Tested before the end of the rows, so a failing index equal to the row count replaces the
    // end answer. `next` stays put, so a repeated call fails again. With two rows and failingRow
    // 1, the first call reads row 0 and the following ones answer rowFailure.
    if (script.failingRow && cursor->next == *script.failingRow) {
      return script.rowFailure;
    }
    if (cursor->next >= script.rows.size()) {
      return S_ADS_NOMORE_ROWS;
    }
    cursor->row = cursor->next++;
    ++State().use.rowsRead;
    return S_OK;
  }
  HRESULT GetPreviousRow(ADS_SEARCH_HANDLE) override { return E_NOTIMPL; }
  HRESULT GetNextColumnName(ADS_SEARCH_HANDLE, LPWSTR*) override { return E_NOTIMPL; }
  HRESULT GetColumn(ADS_SEARCH_HANDLE search, LPWSTR name, ADS_SEARCH_COLUMN* column) override {
    auto* cursor = static_cast<SearchCursor*>(search);
    // The one column offered is distinguishedName, matched with case, and a row must have been
    // read first.
    if (!cursor->row || name == nullptr || std::u16string_view(name) != kNameColumn) {
      return E_ADS_COLUMN_NOT_SET;
    }
    std::lock_guard lock(State().mutex);
    const DirectoryRow& row = State().script->rows[*cursor->row];
    auto* value = new ADSVALUE{};
    // The type comes from the script, yet the text goes into DNString whatever the type, so a
    // script can present a row under another type. The caller owns the value and both strings
    // until FreeColumn.
    value->dwType = static_cast<ADSTYPE>(row.columnType);
    value->DNString = CopyText(row.distinguishedName);
    *column = ADS_SEARCH_COLUMN{CopyText(kNameColumn), value->dwType, value, 1, nullptr};
    return S_OK;
  }
  HRESULT FreeColumn(ADS_SEARCH_COLUMN* column) override {
    // Mirrors the allocations of GetColumn: array delete for the texts, plain delete for the
    // single value. Clearing the column afterwards makes a second call on it harmless.
    if (column->pADsValues != nullptr) {
      delete[] column->pADsValues->DNString;
      delete column->pADsValues;
    }
    delete[] column->pszAttrName;
    *column = ADS_SEARCH_COLUMN{};
    return S_OK;
  }
  HRESULT CloseSearchHandle(ADS_SEARCH_HANDLE search) override {
    delete static_cast<SearchCursor*>(search);
    std::lock_guard lock(State().mutex);
    --State().use.openSearches;
    return S_OK;
  }

 private:
  static LPWSTR CopyText(std::u16string_view text) {
    // One character more than the text, and the trailing () zeroes the array, which supplies the
    // terminator that copying a view does not.
    auto* copy = new char16_t[text.size() + 1]();
    std::copy(text.begin(), text.end(), copy);
    return copy;
  }
};

class ChildEnumerator final : public DirectoryObject<IEnumVARIANT> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IEnumVARIANT) {
      return Give<IEnumVARIANT>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    int children = 0;
    {
      // The lock covers just this read and ends before the loop, because constructing a
      // DomainSearch takes the same mutex.
      std::lock_guard lock(State().mutex);
      children = State().script->children;
    }
    ULONG given = 0;
    // `given` counts this call and `given_` all calls since the last Reset. With one child, asking
    // for one gives S_OK and asking again gives S_FALSE with none fetched. Each item carries the
    // new object's first reference, which the caller drops with VariantClear.
    while (given < count && given_ < children) {
      VariantInit(&items[given]);
      items[given].vt = VT_DISPATCH;
      items[given].pdispVal = static_cast<IDispatch*>(new DomainSearch());
      ++given;
      ++given_;
    }
    if (fetched != nullptr) {
      *fetched = given;
    }
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT Reset() override {
    given_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

 private:
  int given_ = 0;
};

class GlobalCatalog final : public DispatchObject<IADsContainer> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IADsContainer) {
      return Give<IADsContainer>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT get__NewEnum(IUnknown** enumerator) override {
    *enumerator = new ChildEnumerator();
    return S_OK;
  }
};

class Pathname final : public DispatchObject<IADsPathname> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IADsPathname) {
      return Give<IADsPathname>(this, object);
    }
    return NoInterface(object);
  }
  HRESULT Set(BSTR, LONG) override { return S_OK; }
  HRESULT SetDisplayType(LONG) override {
    std::lock_guard lock(State().mutex);
    return State().script->pathnameStatus;
  }
};

// The user name and password are ignored. The open is recorded before any scripted failure, so
// failed attempts count too, and openStatus is judged before the path.
HRESULT ADsOpenObject(LPCWSTR path, LPCWSTR, LPCWSTR, DWORD reserved, REFIID iid, void** object) {
  if (path == nullptr || object == nullptr) {
    return E_INVALIDARG;
  }
  *object = nullptr;
  {
    std::lock_guard lock(State().mutex);
    ++State().use.opens;
    State().use.openedPath = path;
    State().use.authentication = reserved;
    if (FAILED(State().script->openStatus)) {
      return State().script->openStatus;
    }
  }
  if (std::u16string_view(path) != kGlobalCatalog) {
    return E_FAIL;
  }
  // Created after the locked block, since the constructor locks again. This pointer holds the
  // first reference and QueryInterface adds the caller's, so a catalogue asked for an unsupported
  // interface is destroyed on return.
  const auto catalog = com::ComPtr<IADsContainer>::Adopt(new GlobalCatalog());
  return catalog->QueryInterface(iid, object);
}

HRESULT ADsBuildEnumerator(IADsContainer* container, IEnumVARIANT** enumerator) {
  if (container == nullptr || enumerator == nullptr) {
    return E_INVALIDARG;
  }
  com::ComPtr<IUnknown> unknown;
  const HRESULT made = container->get__NewEnum(unknown.Put());
  if (FAILED(made)) {
    return made;
  }
  // The reference in `unknown` goes on return, leaving the caller the one added here, which
  // ADsFreeEnumerator releases.
  return unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(enumerator));
}

HRESULT ADsFreeEnumerator(IEnumVARIANT* enumerator) {
  if (enumerator != nullptr) {
    enumerator->Release();
  }
  return S_OK;
}

HRESULT ADsEnumerateNext(IEnumVARIANT* enumerator, ULONG count, VARIANT* items, ULONG* fetched) {
  return enumerator != nullptr ? enumerator->Next(count, items, fetched) : E_INVALIDARG;
}

template <typename Function>
FARPROC AsExport(Function function) {
  // Erases the signature so that functions of different types fit one export table; a caller has
  // to cast back to the exact type before calling.
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace

// Everything that exists for one directory's lifetime. Member order matters: `pathname` is built
// from `factory`, and destruction in reverse ends the registration before the factory pointer is
// released.
struct ScriptedDirectory::Installation {
  explicit Installation(DirectoryScript script)
      : script(std::move(script)),
        library(u"activeds", {{"ADsOpenObject", AsExport(&ADsOpenObject)},
                              {"ADsBuildEnumerator", AsExport(&ADsBuildEnumerator)},
                              {"ADsFreeEnumerator", AsExport(&ADsFreeEnumerator)},
                              {"ADsEnumerateNext", AsExport(&ADsEnumerateNext)}}),
        factory(com::ComPtr<IClassFactory>::Adopt(com::ClassFactory<Pathname>::Make())),
        pathname(CLSID_Pathname, factory.Get()) {}

  DirectoryScript script;
  modules::ScopedSystemModule library;
  com::ComPtr<IClassFactory> factory;
  com::ClassRegistration pathname;
};

ScriptedDirectory::ScriptedDirectory(DirectoryScript script)
    : installation_(std::make_unique<Installation>(std::move(script))) {
  // Points the shared state at the script in its final place, inside the heap-allocated
  // Installation, and starts an empty record. The state holds one script, so directories should
  // not overlap.
  std::lock_guard lock(State().mutex);
  State().script = &installation_->script;
  State().use = DirectoryUse{};
}

ScriptedDirectory::~ScriptedDirectory() {
  // The body runs before installation_ is destroyed, so the shared pointer is cleared while the
  // script still exists.
  std::lock_guard lock(State().mutex);
  State().script = nullptr;
}

DirectoryUse ScriptedDirectory::Use() const {
  // Answers a copy made under the lock, so later calls of the program do not alter a record
  // already taken.
  std::lock_guard lock(State().mutex);
  return State().use;
}

}  // namespace adsi
