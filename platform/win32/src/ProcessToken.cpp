/*
 * Answers token and SID calls from a small set of process facts instead of a system security
 * database. OpenProcessToken copies the current facts into a handle object, and
 * GetTokenInformation has that object build a complete byte image and copy it out if it fits. SIDs
 * are built, measured, compared and printed in their binary layout by shared helpers. The facts
 * start from the environment and can be replaced for a scope; g_factsLock guards them.
 */
#include "win32/ProcessToken.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/KernelObject.h"
#include "win32/LocalMemory.h"
#include "win32/Thread.h"

namespace {

constexpr BYTE kSidRevision = 1;
constexpr BYTE kMostSubAuthorities = 8;  // what AllocateAndInitializeSid takes
// The limit for checking a SID from elsewhere, higher than what AllocateAndInitializeSid can build
// here.
constexpr BYTE kMostValidSubAuthorities = 15;
// One revision byte, one count byte and six authority bytes.
constexpr size_t kSidHeaderBytes = 8;
// The Unix user's SID: "S-1-22-1-<uid>".
constexpr DWORD kUnixUserRid = 1;

// A program the shell started with the verb "runas" runs elevated as an administrator: the shell marks its
// environment so.
win32::ProcessTokenFacts StartingFacts() {
  const char* elevated = std::getenv("ZM_ELEVATED");
  // Only the exact text "1" counts; an unset variable or any other value gives a plain start.
  const bool isElevated = elevated != nullptr && std::string_view(elevated) == "1";
  return win32::ProcessTokenFacts{isElevated, isElevated, false};
}

std::mutex g_factsLock;
// The environment is read once, during static initialization, so changing the variable later has
// no effect.
win32::ProcessTokenFacts g_facts = StartingFacts();

// The SID's binary form: revision, sub-authority count, the six authority bytes, then the sub-authorities.
std::vector<BYTE> SidBytes(const SID_IDENTIFIER_AUTHORITY& authority, const std::vector<DWORD>& subAuthorities) {
  // Two sub-authorities give 8 + 2 * 4 = 16 bytes.
  std::vector<BYTE> bytes(kSidHeaderBytes + subAuthorities.size() * sizeof(DWORD));
  bytes[0] = kSidRevision;
  bytes[1] = static_cast<BYTE>(subAuthorities.size());
  std::memcpy(&bytes[2], authority.Value, sizeof authority.Value);
  std::memcpy(&bytes[kSidHeaderBytes], subAuthorities.data(), subAuthorities.size() * sizeof(DWORD));
  return bytes;
}

// Works from the count byte alone and reads it unchecked, so callers rule out null first.
size_t SidLength(PSID sid) { return kSidHeaderBytes + static_cast<const BYTE*>(sid)[1] * sizeof(DWORD); }

// The authority as the SID text writes it: decimal when it fits 32 bits, else "0x" and its twelve hex digits.
std::string AuthorityText(const BYTE* authority) {
  char text[24];
  // A nonzero byte among the first two means the value exceeds 32 bits: 00 01 00 00 00 00 prints
  // as 0x000100000000, while 00 00 00 00 00 05 prints as 5.
  if (authority[0] != 0 || authority[1] != 0) {
    std::snprintf(text, sizeof text, "0x%02x%02x%02x%02x%02x%02x", authority[0], authority[1], authority[2],
                  authority[3], authority[4], authority[5]);
  } else {
    // The authority is stored most significant byte first. Widening to DWORD before the shift
    // keeps a top byte of 0x80 or more out of the sign bit of an int.
    const DWORD value =
        (DWORD{authority[2]} << 24) | (DWORD{authority[3]} << 16) | (DWORD{authority[4]} << 8) | DWORD{authority[5]};
    std::snprintf(text, sizeof text, "%u", value);
  }
  return text;
}

std::string SidText(const BYTE* sid) {
  std::string text = "S-" + std::to_string(sid[0]) + "-" + AuthorityText(sid + 2);
  for (BYTE index = 0; index < sid[1]; ++index) {
    DWORD subAuthority = 0;
    // Copied out because the SID may start at an address not aligned for a DWORD.
    std::memcpy(&subAuthority, sid + kSidHeaderBytes + index * sizeof(DWORD), sizeof subAuthority);
    text += "-" + std::to_string(subAuthority);
  }
  return text;
}

// What the token was when it was opened.
class ProcessTokenObject final : public win32::KernelObject {
 public:
  explicit ProcessTokenObject(const win32::ProcessTokenFacts& facts) : facts_(facts) {}

  // The forced failure comes before the class is looked at, so it covers every query. The builders
  // take the caller's buffer only to compute the addresses stored in the answer; nothing is
  // written there until Answer has checked the size.
  BOOL Query(TOKEN_INFORMATION_CLASS informationClass, LPVOID information, DWORD length, LPDWORD returnLength) const {
    if (facts_.queriesFail) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    switch (informationClass) {
      case TokenUser:
        return Answer(UserBytes(information), information, length, returnLength);
      case TokenElevation:
        return Answer(ElevationBytes(), information, length, returnLength);
      case TokenGroups:
        return Answer(GroupBytes(information), information, length, returnLength);
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
  }

 private:
  std::vector<BYTE> ElevationBytes() const {
    const TOKEN_ELEVATION elevation{facts_.elevated ? 1u : 0u};
    std::vector<BYTE> bytes(sizeof elevation);
    std::memcpy(bytes.data(), &elevation, sizeof elevation);
    return bytes;
  }

  // The record points into the caller's buffer, where the SID follows it, as at home.
  static std::vector<BYTE> UserBytes(LPVOID destination) {
    const std::vector<BYTE> sid =
        SidBytes(SECURITY_UNIX_USER_AUTHORITY, {kUnixUserRid, static_cast<DWORD>(::getuid())});
    std::vector<BYTE> bytes(sizeof(TOKEN_USER) + sid.size());
    // The pointer must refer to the caller's buffer, not to this temporary vector, which is gone
    // once the query returns.
    const TOKEN_USER user{{static_cast<BYTE*>(destination) + sizeof(TOKEN_USER), 0}};
    std::memcpy(bytes.data(), &user, sizeof user);
    std::memcpy(&bytes[sizeof(TOKEN_USER)], sid.data(), sid.size());
    return bytes;
  }

  // Everyone and Users are reported in any case; Administrators is added only for an
  // administrator. GroupBytes derives its count and sizes from this list, so another group needs
  // no change there.
  std::vector<std::vector<BYTE>> Groups() const {
    std::vector<std::vector<BYTE>> groups{
        SidBytes(SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID}),
        SidBytes(SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS})};
    if (facts_.administrator) {
      groups.push_back(SidBytes(SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}));
    }
    return groups;
  }

  // The group array points into the caller's buffer, where the SIDs follow it, as at home.
  std::vector<BYTE> GroupBytes(LPVOID destination) const {
    const auto groups = Groups();
    // Measured from the array's offset because TOKEN_GROUPS has a variable length. On a 64-bit
    // build two groups take 8 + 2 * 16 = 40 bytes, and their SIDs of 12 and 16 bytes follow at
    // offsets 40 and 52, for a total of 68.
    const size_t arrayBytes = offsetof(TOKEN_GROUPS, Groups) + groups.size() * sizeof(SID_AND_ATTRIBUTES);
    size_t total = arrayBytes;
    for (const auto& sid : groups) {
      total += sid.size();
    }
    std::vector<BYTE> bytes(total);
    const auto count = static_cast<DWORD>(groups.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    size_t sidOffset = arrayBytes;
    for (size_t index = 0; index < groups.size(); ++index) {
      const SID_AND_ATTRIBUTES entry{static_cast<BYTE*>(destination) + sidOffset, SE_GROUP_ENABLED};
      std::memcpy(&bytes[offsetof(TOKEN_GROUPS, Groups) + index * sizeof entry], &entry, sizeof entry);
      std::memcpy(&bytes[sidOffset], groups[index].data(), groups[index].size());
      // SIDs differ in length, so the next offset is accumulated rather than computed from the
      // index.
      sidOffset += groups[index].size();
    }
    return bytes;
  }

  // Reports the full size even on failure, which lets a caller ask for the length first. A buffer
  // that is too short gets nothing, not a truncated record.
  static BOOL Answer(const std::vector<BYTE>& bytes, LPVOID information, DWORD length, LPDWORD returnLength) {
    if (returnLength != nullptr) {
      *returnLength = static_cast<DWORD>(bytes.size());
    }
    if (information == nullptr || length < bytes.size()) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(information, bytes.data(), bytes.size());
    return TRUE;
  }

  win32::ProcessTokenFacts facts_;
};

}  // namespace

BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token) {
  if (token == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the pseudo handle of the current process is accepted.
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Any right beyond TOKEN_QUERY is refused, since the token object can only be queried.
  if ((access & ~TOKEN_QUERY) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *token = win32::InsertHandle(std::make_shared<ProcessTokenObject>(win32::CurrentProcessTokenFacts()));
  return TRUE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS informationClass, LPVOID information, DWORD length,
                         LPDWORD returnLength) {
  // A handle to another kind of object fails here just as an unknown one does.
  const auto object = win32::FindHandleAs<ProcessTokenObject>(token);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return object->Query(informationClass, information, length, returnLength);
}

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE subAuthorityCount, DWORD subAuthority0,
                              DWORD subAuthority1, DWORD subAuthority2, DWORD subAuthority3, DWORD subAuthority4,
                              DWORD subAuthority5, DWORD subAuthority6, DWORD subAuthority7, PSID* sid) {
  if (authority == nullptr || sid == nullptr || subAuthorityCount > kMostSubAuthorities) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<DWORD> subAuthorities{subAuthority0, subAuthority1, subAuthority2, subAuthority3,
                                    subAuthority4, subAuthority5, subAuthority6, subAuthority7};
  // Cuts the eight arguments down to the stated count; those beyond it are ignored. A count of 0
  // leaves the bare 8-byte header.
  subAuthorities.resize(subAuthorityCount);
  const auto bytes = SidBytes(*authority, subAuthorities);
  *sid = std::malloc(bytes.size());
  if (*sid == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(*sid, bytes.data(), bytes.size());
  return TRUE;
}

// Pairs with the malloc in AllocateAndInitializeSid. Null is accepted, as free ignores it, and the
// null result means success.
PVOID FreeSid(PSID sid) {
  std::free(sid);
  return nullptr;
}

BOOL EqualSid(PSID first, PSID second) {
  if (first == nullptr || second == nullptr) {
    return FALSE;
  }
  const size_t length = SidLength(first);
  // Lengths are compared first so that memcmp stays within the shorter SID.
  return length == SidLength(second) && std::memcmp(first, second, length) == 0 ? TRUE : FALSE;
}

// Leaves the last error alone; ConvertSidToStringSidW sets ERROR_INVALID_SID itself.
BOOL IsValidSid(PSID sid) {
  const auto* bytes = static_cast<const BYTE*>(sid);
  return bytes != nullptr && bytes[0] == kSidRevision && bytes[1] <= kMostValidSubAuthorities ? TRUE : FALSE;
}

BOOL ConvertSidToStringSidW(PSID sid, LPWSTR* text) {
  if (text == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsValidSid(sid)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  const std::string narrow = SidText(static_cast<const BYTE*>(sid));
  // LPTR zeroes the memory, so the extra WCHAR is already the terminator. The caller owns the text
  // and releases it with LocalFree.
  auto* wide = static_cast<LPWSTR>(LocalAlloc(LPTR, (narrow.size() + 1) * sizeof(WCHAR)));
  if (wide == nullptr) {
    return FALSE;
  }
  // Widening char by char is enough because SID text is plain ASCII.
  std::copy(narrow.begin(), narrow.end(), wide);
  *text = wide;
  return TRUE;
}

namespace win32 {

ProcessTokenFacts CurrentProcessTokenFacts() {
  const std::lock_guard guard(g_factsLock);
  return g_facts;
}

// Saves and replaces the facts in one locked step. Nested scopes must end in reverse order, or an
// older value is put back too late. Tokens already open keep the facts they were opened with.
ScopedProcessTokenFacts::ScopedProcessTokenFacts(const ProcessTokenFacts& facts) {
  const std::lock_guard guard(g_factsLock);
  previous_ = g_facts;
  g_facts = facts;
}

ScopedProcessTokenFacts::~ScopedProcessTokenFacts() {
  const std::lock_guard guard(g_factsLock);
  g_facts = previous_;
}

}  // namespace win32
