/*
 * Answers questions about the process's own token, which is opened for the question and closed
 * again afterwards. IsElevatedAdmin joins the elevation check with a search of the token's groups,
 * while IsAdministratorsMember runs the search alone.
 */
#include "chest/ui/ElevatedAdmin.h"

#include <array>
#include <memory>
#include <type_traits>

#include "crt/WinTypes.h"
#include "win32/OsFacts.h"
#include "win32/ProcessToken.h"
#include "win32/Thread.h"
#include "win32/UniqueHandle.h"

namespace {

constexpr DWORD kGroupsBufferBytes = 2048;
constexpr DWORD kFirstVersionWithElevation = 6;

// A SID from AllocateAndInitializeSid has to go back through FreeSid, not delete.
struct SidFreer {
  void operator()(PSID sid) const { FreeSid(sid); }
};
using UniqueSid = std::unique_ptr<std::remove_pointer_t<PSID>, SidFreer>;

bool HasElevation() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwMajorVersion >= kFirstVersionWithElevation;
}

bool IsElevated(HANDLE token) {
  TOKEN_ELEVATION elevation{};
  DWORD length = 0;
  return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &length) &&
         elevation.TokenIsElevated != 0;
}

bool HoldsAdministrators(HANDLE token) {
  // Aligned for TOKEN_GROUPS, as the bytes are read through that type below.
  alignas(TOKEN_GROUPS) std::array<BYTE, kGroupsBufferBytes> buffer{};
  DWORD length = 0;
  if (!GetTokenInformation(token, TokenGroups, buffer.data(), kGroupsBufferBytes, &length)) {
    return false;
  }
  const SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &administrators)) {
    return false;
  }
  const UniqueSid ownedSid(administrators);
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  for (DWORD index = 0; index < groups->GroupCount; ++index) {
    // Only the SID is compared, not the group's attributes. An administrator's filtered token,
    // which lists the group for denying only, therefore matches too.
    if (EqualSid(groups->Groups[index].Sid, administrators)) {
      return true;
    }
  }
  return false;
}

// The process's own token for the question; false when it cannot be opened.
template <typename Question>
bool AskOwnToken(Question question) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return false;
  }
  const win32::UniqueHandle ownedToken(token);
  return question(token);
}

}  // namespace

bool IsElevatedAdmin() {
  // Below version 6 the elevation question is skipped and membership alone decides; Windows XP,
  // version 5.1, goes this way.
  return AskOwnToken([](HANDLE token) { return (!HasElevation() || IsElevated(token)) && HoldsAdministrators(token); });
}

bool IsAdministratorsMember() { return AskOwnToken(&HoldsAdministrators); }
