/*
 * Keeps a process-wide table of system modules and the functions they export. A module name is
 * reduced to a bare lower-case form and looked up in one list; the address of the entry found
 * serves as the module's handle, and export lookups go back from that handle to the entry.
 * Registration adds functions to entries already in the table, while two scoped types change it
 * for their own lifetime, one hiding an export and the other adding a module. One mutex guards the
 * table.
 */
#include "SystemModules.h"

#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "crt/CaseFold.h"
#include "modules/SystemModules.h"
#include "win32/OsFacts.h"
#include "win32/ShellRoles.h"

namespace modules {
namespace {

struct SystemModule {
  std::u16string name;
  std::map<std::string, FARPROC> exports;
  // Names listed here answer null even when exports holds them, so hiding a function does not lose
  // its registration.
  std::set<std::string> withheld;
};

// Not recursive: the functions outside the anonymous namespace lock it, and FindByName and
// FindByHandle expect it to be held already.
std::mutex g_mutex;

// Module names without ".dll", in lower case; the functions the window stand-in itself gives are
// registered here, other libraries register theirs. A list, as a module's handle is its entry's address.
std::list<SystemModule>& Table() {
  // Built at the first call, so a registration made while other statics are still being
  // initialised finds the table ready.
  static std::list<SystemModule> table = {
      {u"kernel32", {{"IsWow64Process", reinterpret_cast<FARPROC>(&IsWow64Process)}}, {}},
      {u"user32",
       {{"RegisterShellHookWindow", reinterpret_cast<FARPROC>(&RegisterShellHookWindow)},
        {"SetTaskmanWindow", reinterpret_cast<FARPROC>(&SetTaskmanWindow)},
        {"SetShellWindow", reinterpret_cast<FARPROC>(&SetShellWindow)}},
       {}},
      {u"shell32", {}, {}},
  };
  return table;
}

// "C:\Windows\User32.DLL" becomes "user32": lowering the case first lets the suffix test match any
// spelling of ".dll".
std::u16string BareName(std::u16string_view name) {
  const size_t slash = name.find_last_of(u"\\/");
  std::u16string bare = crt::AsciiToLower(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
  // The size test keeps a name that is only ".dll" from becoming empty.
  if (bare.size() > 4 && bare.ends_with(u".dll")) {
    bare.resize(bare.size() - 4);
  }
  return bare;
}

SystemModule* FindByName(std::u16string_view name) {
  const std::u16string bare = BareName(name);
  for (auto& module : Table()) {
    if (module.name == bare) {
      return &module;
    }
  }
  return nullptr;
}

// Compares addresses and does not dereference the handle, so null or a foreign handle is simply
// not found.
SystemModule* FindByHandle(HMODULE handle) {
  for (auto& module : Table()) {
    if (reinterpret_cast<HMODULE>(&module) == handle) {
      return &module;
    }
  }
  return nullptr;
}

}  // namespace

void RegisterSystemExport(std::u16string_view module, std::string name, FARPROC function) {
  std::lock_guard lock(g_mutex);
  // An unknown module is ignored without a word, and a name registered twice keeps the later
  // function.
  if (SystemModule* found = FindByName(module)) {
    found->exports[std::move(name)] = function;
  }
}

// "#16": no exported name starts with "#", so an ordinal never meets a function registered by name.
std::string OrdinalExportName(WORD ordinal) { return "#" + std::to_string(ordinal); }

// Takes no lock itself, as RegisterSystemExport does and a second one would deadlock.
void RegisterSystemOrdinal(std::u16string_view module, WORD ordinal, FARPROC function) {
  RegisterSystemExport(module, OrdinalExportName(ordinal), function);
}

ScopedWithheldExport::ScopedWithheldExport(std::u16string_view module, std::string name)
    : module_(module), name_(std::move(name)) {
  std::lock_guard lock(g_mutex);
  if (SystemModule* found = FindByName(module_)) {
    found->withheld.insert(name_);
  }
}

ScopedWithheldExport::~ScopedWithheldExport() {
  std::lock_guard lock(g_mutex);
  if (SystemModule* found = FindByName(module_)) {
    found->withheld.erase(name_);
  }
}

ScopedSystemModule::ScopedSystemModule(std::u16string_view module, std::map<std::string, FARPROC> exports)
    : name_(BareName(module)) {
  std::lock_guard lock(g_mutex);
  // Growing a list moves no entry, so handles already given out stay valid.
  Table().push_back({name_, std::move(exports), {}});
}

ScopedSystemModule::~ScopedSystemModule() {
  std::lock_guard lock(g_mutex);
  for (auto module = Table().begin(); module != Table().end(); ++module) {
    if (module->name == name_) {
      Table().erase(module);
      return;
    }
  }
}

HMODULE FindSystemModule(std::u16string_view name) {
  std::lock_guard lock(g_mutex);
  return reinterpret_cast<HMODULE>(FindByName(name));
}

bool IsSystemModule(HMODULE handle) {
  std::lock_guard lock(g_mutex);
  return FindByHandle(handle) != nullptr;
}

FARPROC SystemExport(HMODULE handle, std::string_view name) {
  std::lock_guard lock(g_mutex);
  SystemModule* module = FindByHandle(handle);
  if (!module || module->withheld.contains(std::string(name))) {
    return nullptr;
  }
  auto found = module->exports.find(std::string(name));
  return found == module->exports.end() ? nullptr : found->second;
}

}  // namespace modules
