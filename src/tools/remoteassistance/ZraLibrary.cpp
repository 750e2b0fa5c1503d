/*
 * Loads the library, looks its entries up by name and keeps the result only if the required ones
 * are all there. After the constructor the entries are therefore either usable together with a
 * loaded module or all null.
 */
#include "tools/remoteassistance/ZraLibrary.h"

#include "modules/Modules.h"

namespace {

// The type comes from the field passed in and nothing checks it against the export. A missing
// export leaves the field null.
template <typename Entry>
void LookUp(HMODULE module, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(GetProcAddress(module, name));
}

// getCmdCodes, registerExternalSrv, startZrcSession2 and setZrcServer are not tested here, so they
// can be null in a loaded library and callers must check them.
bool HasRequiredEntries(const ZraLibrary::Entries& entries) {
  return entries.init != nullptr && entries.requestRemoteAssistance != nullptr &&
         entries.provideRemoteAssistance != nullptr && entries.abortCurrentSession != nullptr &&
         entries.shutdown != nullptr && entries.startZrcSession != nullptr && entries.transformString != nullptr &&
         entries.updateWksItemsTable != nullptr;
}

}  // namespace

ZraLibrary::ZraLibrary(const std::u16string& path)
    : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
  const HMODULE module = module_.get();
  if (module == nullptr) {
    return;
  }
  LookUp(module, zra::kInitExport, entries_.init);
  LookUp(module, zra::kRequestRemoteAssistanceExport, entries_.requestRemoteAssistance);
  LookUp(module, zra::kProvideRemoteAssistanceExport, entries_.provideRemoteAssistance);
  LookUp(module, zra::kAbortCurrentSessionExport, entries_.abortCurrentSession);
  LookUp(module, zra::kShutdownExport, entries_.shutdown);
  LookUp(module, zra::kGetCmdCodesExport, entries_.getCmdCodes);
  LookUp(module, zra::kRegisterExternalSrvExport, entries_.registerExternalSrv);
  LookUp(module, zra::kStartZrcSessionExport, entries_.startZrcSession);
  LookUp(module, zra::kStartZrcSession2Export, entries_.startZrcSession2);
  LookUp(module, zra::kTransformStringExport, entries_.transformString);
  LookUp(module, zra::kUpdateWksItemsTableExport, entries_.updateWksItemsTable);
  LookUp(module, zra::kSetZrcServerExport, entries_.setZrcServer);
  if (!HasRequiredEntries(entries_)) {
    module_.reset();
    // The pointers lead into the module just released, so they must be cleared with it.
    entries_ = {};
  }
}
