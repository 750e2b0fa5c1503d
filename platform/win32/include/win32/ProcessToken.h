#pragma once

// The process's access token as far as programs ask about it: its user, whether it is elevated and which groups
// it holds. There is one user here, so the token is what tests set: by default a standard user's, not elevated
// and without the Administrators group, unless the shell started the program elevated ("runas", which sets
// ZM_ELEVATED=1 in its environment): then elevated with the Administrators group. The facts are read when the token is
// opened. The token's user is the Unix user of the process, as the SID "S-1-22-1-<uid>" that Unix users carry among
// Windows machines.

#include "crt/WinTypes.h"

using PSID = PVOID;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};

inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_WORLD_SID_AUTHORITY = {{0, 0, 0, 0, 0, 1}};
inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY = {{0, 0, 0, 0, 0, 5}};
inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_UNIX_USER_AUTHORITY = {{0, 0, 0, 0, 0, 22}};
inline constexpr DWORD SECURITY_WORLD_RID = 0x00000000;
inline constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 0x00000020;
inline constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 0x00000220;
inline constexpr DWORD DOMAIN_ALIAS_RID_USERS = 0x00000221;

inline constexpr DWORD TOKEN_QUERY = 0x0008;
inline constexpr DWORD ERROR_INVALID_SID = 1337;
inline constexpr DWORD SE_GROUP_ENABLED = 0x00000004;

enum TOKEN_INFORMATION_CLASS { TokenUser = 1, TokenGroups = 2, TokenElevation = 20 };

struct TOKEN_ELEVATION {
  DWORD TokenIsElevated;
};

struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};

struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};

struct TOKEN_GROUPS {
  DWORD GroupCount;
  SID_AND_ATTRIBUTES Groups[1];
};

// Only the current process (GetCurrentProcess) has a token here; another handle fails with ERROR_INVALID_HANDLE.
// Access other than TOKEN_QUERY fails with ERROR_ACCESS_DENIED. The handle is closed with CloseHandle.
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);
// TokenUser, TokenElevation and TokenGroups; the SIDs lie in the same buffer after the record. A buffer too small
// fails with ERROR_INSUFFICIENT_BUFFER and the size needed in `returnLength`.
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS informationClass, LPVOID information, DWORD length,
                         LPDWORD returnLength);
BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE subAuthorityCount, DWORD subAuthority0,
                              DWORD subAuthority1, DWORD subAuthority2, DWORD subAuthority3, DWORD subAuthority4,
                              DWORD subAuthority5, DWORD subAuthority6, DWORD subAuthority7, PSID* sid);
PVOID FreeSid(PSID sid);
BOOL EqualSid(PSID first, PSID second);
// Revision 1 with at most 15 sub-authorities.
BOOL IsValidSid(PSID sid);
// "S-1-<authority>-<sub-authority>..." in a block to free with LocalFree; ERROR_INVALID_SID for a SID that is not
// valid.
BOOL ConvertSidToStringSidW(PSID sid, LPWSTR* text);

namespace win32 {

struct ProcessTokenFacts {
  bool elevated = false;
  bool administrator = false;  // the token holds the Administrators group (S-1-5-32-544)
  bool queriesFail = false;    // every GetTokenInformation fails with ERROR_ACCESS_DENIED
};

ProcessTokenFacts CurrentProcessTokenFacts();

// Sets the facts for its lifetime and puts the previous ones back.
class ScopedProcessTokenFacts {
 public:
  explicit ScopedProcessTokenFacts(const ProcessTokenFacts& facts);
  ~ScopedProcessTokenFacts();
  ScopedProcessTokenFacts(const ScopedProcessTokenFacts&) = delete;
  ScopedProcessTokenFacts& operator=(const ScopedProcessTokenFacts&) = delete;

 private:
  ProcessTokenFacts previous_;
};

}  // namespace win32
