/*
 * Keeps one table of environment variables in memory for the whole process and answers the Windows
 * get, set and expand calls from it. The table is filled with built-in defaults on first use, and
 * the code here doesn't consult the host's own environment. Names are folded before each lookup or
 * change, so spellings that fold alike reach the same variable. The table's lock covers one
 * operation at a time, so an expansion with several references can see a change made between two
 * of them.
 */
#include <map>
#include <mutex>
#include <optional>

#include "FsSupport.h"
#include "MachineFolders.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Environment.h"
#include "machine/NameFold.h"

namespace {

// The map key is the folded name, so the spelling given to the latest Set survives only in this
// record.
struct Variable {
  std::u16string name;
  std::u16string value;
};

class MachineEnvironment {
 public:
  MachineEnvironment() {
    for (const auto& [name, value] : std::initializer_list<std::pair<std::u16string, std::u16string>>{
             {u"ALLUSERSPROFILE", fs::kProgramData},
             {u"APPDATA", fs::kRoamingAppData},
             {u"CommonProgramFiles", std::u16string(fs::kProgramFiles) + u"\\Common Files"},
             {u"CommonProgramFiles(x86)", std::u16string(fs::kProgramFilesX86) + u"\\Common Files"},
             {u"COMPUTERNAME", u"ZMHOST"},
             {u"HOMEDRIVE", u"C:"},
             {u"HOMEPATH", u"\\Users\\user"},
             {u"LOCALAPPDATA", fs::kLocalAppData},
             {u"OS", u"Windows_NT"},
             {u"ProgramData", fs::kProgramData},
             {u"ProgramFiles", fs::kProgramFiles},
             {u"ProgramFiles(x86)", fs::kProgramFilesX86},
             {u"PUBLIC", fs::kPublic},
             {u"SystemDrive", u"C:"},
             {u"SystemRoot", fs::kWindows},
             {u"TEMP", fs::kTemp},
             {u"TMP", fs::kTemp},
             {u"USERDOMAIN", u"ZMHOST"},
             {u"USERNAME", u"user"},
             {u"USERPROFILE", fs::kUserProfile},
             {u"windir", fs::kWindows},
         }) {
      Set(name, value);
    }
  }

  // Hands back a copy made under the lock, so the caller's text stays valid if another thread
  // changes or removes the variable.
  std::optional<std::u16string> Get(std::u16string_view name) {
    std::lock_guard lock(mutex_);
    auto found = variables_.find(machine::FoldName(name));
    return found == variables_.end() ? std::nullopt : std::optional(found->second.value);
  }

  void Set(std::u16string_view name, std::u16string_view value) {
    std::lock_guard lock(mutex_);
    variables_[machine::FoldName(name)] = Variable{std::u16string(name), std::u16string(value)};
  }

  void Remove(std::u16string_view name) {
    std::lock_guard lock(mutex_);
    // Erasing an absent name does nothing, which is why removing an unknown variable still
    // succeeds for the caller.
    variables_.erase(machine::FoldName(name));
  }

 private:
  std::mutex mutex_;
  std::map<std::u16string, Variable> variables_;
};

MachineEnvironment& Environment() {
  static MachineEnvironment environment;
  return environment;
}

// Replaces each %name% that is set and leaves the rest as written. With the default table,
// "%OS%-%NOPE%" becomes "Windows_NT-%NOPE%". Inserted values are not scanned again, so a value
// holding percent signs can't cause endless expansion.
std::u16string Expand(std::u16string_view source) {
  std::u16string result;
  size_t position = 0;
  while (position < source.size()) {
    const size_t open = source.find(u'%', position);
    // With no opening sign left, close is npos too, so the one test below covers both plain text
    // and an unpaired sign.
    const size_t close = open == std::u16string_view::npos ? open : source.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      result += source.substr(position);
      break;
    }
    result += source.substr(position, open - position);
    // An empty name is not looked up. In "%%OS%" the first sign is therefore copied and the second
    // opens the reference, giving "%Windows_NT".
    const auto value = close > open + 1 ? Environment().Get(source.substr(open + 1, close - open - 1)) : std::nullopt;
    if (value) {
      result += *value;
      position = close + 1;
    } else {
      // The closing "%" may open the next reference, as at home.
      result += source.substr(open, close - open);
      position = close;
    }
  }
  return result;
}

}  // namespace

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (name == nullptr) {
    return crt::FailWith<DWORD>(ERROR_INVALID_PARAMETER, 0);
  }
  auto value = Environment().Get(fs::ArgumentText(name));
  if (!value) {
    return crt::FailWith<DWORD>(ERROR_ENVVAR_NOT_FOUND, 0);
  }
  return fs::CopyTextOut(*value, buffer, size);
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  const std::u16string_view text = fs::ArgumentText(name);
  // Null text arrives here as an empty view, so this test also rejects a null name.
  if (text.empty() || text.find(u'=') != std::u16string_view::npos) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  if (value == nullptr) {
    Environment().Remove(text);
  } else {
    Environment().Set(text, fs::ArgumentText(value));
  }
  return TRUE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (source == nullptr) {
    return crt::FailWith<DWORD>(ERROR_INVALID_PARAMETER, 0);
  }
  const std::u16string expanded = Expand(fs::ArgumentText(source));
  // Counts the terminator whether or not the text fits: "Windows_NT" needs 11, and a size of 10
  // leaves the destination untouched.
  const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
  if (destination != nullptr && size >= needed) {
    std::copy(expanded.begin(), expanded.end(), destination);
    destination[expanded.size()] = u'\0';
  }
  return needed;
}
