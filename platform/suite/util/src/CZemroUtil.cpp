/*
 * Answers the utility object's local questions from the shared UtilMachine and the list of signed
 * files. A typical method copies the fact it needs while holding the machine's mutex, leaves the
 * locked block, writes the caller's buffers and then records the call with its result. Signature
 * questions go by the file's content: its digest is looked up among the signed ones. Requests that
 * would act on the computer, such as a restart, are recorded and change nothing else here.
 */
#include "suite/util/CZemroUtil.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "SignedFiles.h"
#include "UtilMachine.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/ErrorTexts.h"
#include "crt/Utf.h"

namespace {

using suite::util::UtilMachine;

// GetLanguagePath is not told its buffer's size, so the caller must provide this many characters,
// terminator included.
constexpr DWORD kLanguagePathSize = 260;

std::string Text(LPCWSTR text) {
  return text == nullptr ? "(null)" : crt::Utf16ToUtf8(std::u16string_view(text, crt::WideLength(text)));
}

// Copies as much as fits with its terminator; nothing for a buffer without room.
void CopyTruncated(const std::u16string& text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    return;
  }
  // One place is kept for the terminator: size 4 and the text "setup" give "set". Size 0 has to be
  // turned away before this, as size - 1 would wrap round to a huge count.
  const size_t count = std::min<size_t>(text.size(), size - 1);
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = u'\0';
}

// A null path, a file without a digest and content that is not on the list all give the same empty
// answer, so callers cannot tell them apart.
std::optional<suite::util::SignatureInfo> SignatureOf(LPCWSTR path) {
  if (path == nullptr) {
    return std::nullopt;
  }
  const std::optional<std::string> digest = suite::util::FileSha256(path);
  if (!digest) {
    return std::nullopt;
  }
  return suite::util::FindSignedContent(*digest);
}

// A yes-or-no fact of the machine, recorded as asked.
BOOL AnswerFlag(bool UtilMachine::*flag, const char* call, const std::string& arguments) {
  UtilMachine& machine = UtilMachine::Instance();
  BOOL result = FALSE;
  {
    std::lock_guard lock(machine.mutex);
    // The flag is a pointer to a member of UtilMachine, which lets one helper serve guest, admin
    // and fullscreenApp. It is read under the lock, and the lock is released before Record is
    // called; the other methods here keep that order.
    result = machine.*flag ? TRUE : FALSE;
  }
  machine.Record(call, arguments, result);
  return result;
}

}  // namespace

BOOL CZemroUtil::GetErrorString(DWORD code, LPWSTR buffer, DWORD size) {
  UtilMachine& machine = UtilMachine::Instance();
  std::optional<std::u16string> text;
  {
    std::lock_guard lock(machine.mutex);
    const auto found = machine.errorStrings.find(code);
    if (found != machine.errorStrings.end()) {
      // The text is copied because the map entry may change once the lock is released.
      text = found->second;
    }
  }
  // A code the machine was given no text for has the system's own, as at home.
  if (!text) {
    if (const char16_t* system = crt::SystemErrorText(code)) {
      text = system;
    }
  }
  CopyTruncated(text.value_or(u""), buffer, size);
  // TRUE means a text was found, not that it fitted: a text cut to the buffer's size still counts
  // as success.
  const BOOL result = text ? TRUE : FALSE;
  machine.Record("GetErrorString", std::to_string(code) + ", " + std::to_string(size), result);
  return result;
}

BOOL CZemroUtil::IsGuest() { return AnswerFlag(&UtilMachine::guest, "IsGuest", ""); }

BOOL CZemroUtil::IsAdmin(DWORD reserved) {
  return AnswerFlag(&UtilMachine::admin, "IsAdmin", std::to_string(reserved));
}

BOOL CZemroUtil::FileVerifySignature(LPCWSTR path, DWORD kind) {
  // The kind is recorded but has no influence on the answer.
  const BOOL result = SignatureOf(path) ? TRUE : FALSE;
  UtilMachine::Instance().Record("FileVerifySignature", Text(path) + ", " + std::to_string(kind), result);
  return result;
}

DWORD CZemroUtil::GetFileSignatureDetails(LPCWSTR path, DWORD flags, DWORD* word, LPWSTR third, DWORD thirdSize,
                                          LPWSTR /*second*/, DWORD /*secondSize*/, LPWSTR description,
                                          DWORD descriptionSize, LPWSTR signer, DWORD signerSize, void* /*time*/,
                                          LONG reserved) {
  const std::optional<suite::util::SignatureInfo> signature = SignatureOf(path);
  if (word != nullptr) {
    *word = 0;
  }
  CopyTruncated(u"", third, thirdSize);
  // The buffers are written in the unsigned case too, so a caller reusing them finds empty texts
  // and not those of an earlier file.
  CopyTruncated(signature ? signature->description : u"", description, descriptionSize);
  CopyTruncated(signature ? signature->signer : u"", signer, signerSize);
  const DWORD status = signature ? 0 : TRUST_E_NOSIGNATURE;
  UtilMachine::Instance().Record("GetFileSignatureDetails",
                                 Text(path) + ", " + std::to_string(flags) + ", " + std::to_string(reserved), status);
  return status;
}

BOOL CZemroUtil::GetLanguagePath(LPWSTR buffer) {
  UtilMachine& machine = UtilMachine::Instance();
  std::u16string folder;
  {
    std::lock_guard lock(machine.mutex);
    folder = machine.languagePath;
  }
  // Needs size below 260 so that the terminator fits: 259 characters pass, 260 are refused. A path
  // is never cut, since a shortened one would name another folder; on failure the buffer stays
  // untouched.
  const BOOL result = !folder.empty() && folder.size() < kLanguagePathSize ? TRUE : FALSE;
  if (result) {
    CopyTruncated(folder, buffer, kLanguagePathSize);
  }
  machine.Record("GetLanguagePath", "", result);
  return result;
}

BOOL CZemroUtil::zfwDnsGetHostByAddr(const ip::addr& address, LPWSTR buffer, DWORD size) {
  UtilMachine& machine = UtilMachine::Instance();
  std::optional<std::u16string> name;
  {
    std::lock_guard lock(machine.mutex);
    const auto found = machine.hostNames.find(suite::util::AddressKey(address));
    if (found != machine.hostNames.end()) {
      name = found->second;
    }
  }
  // Without a name the buffer keeps its old content, unlike in GetErrorString, so callers must
  // look at the result first.
  if (name) {
    CopyTruncated(*name, buffer, size);
  }
  const BOOL result = name ? TRUE : FALSE;
  machine.Record("zfwDnsGetHostByAddr", std::to_string(address.family) + ", " + std::to_string(size), result);
  return result;
}

// A null or unreadable text overwrites the target with a default address, so no earlier address
// survives a failed parse.
void CZemroUtil::zfwGetIPFromString(LPCWSTR text, ip::addr* address) {
  if (address == nullptr) {
    return;
  }
  *address = text == nullptr ? ip::addr{} : suite::util::ParseAddress(text).value_or(ip::addr{});
  UtilMachine::Instance().Record("zfwGetIPFromString", Text(text), address->family);
}

void CZemroUtil::CreatePackerBits(LPCWSTR packers, uint64_t* bits) {
  if (bits == nullptr) {
    return;
  }
  *bits = 0;
  const std::u16string list = packers == nullptr ? u"" : std::u16string(packers);
  UtilMachine& machine = UtilMachine::Instance();
  {
    std::lock_guard lock(machine.mutex);
    size_t start = 0;
    while (start <= list.size()) {
      // A missing ";" makes find return the largest size_t, which min turns into the list's end.
      // For "a;b" the first pass takes 0 to 1, the second 2 to 3, and start becomes 4, past the
      // size of 3, which ends the loop. An empty list or a trailing ";" gives one lookup of an
      // empty name.
      const size_t end = std::min(list.find(u';', start), list.size());
      // The name is lowered before the lookup, so keys in packerBits must be in lower case to be
      // found. Spaces around a name are not removed.
      const auto found = machine.packerBits.find(crt::AsciiToLower(list.substr(start, end - start)));
      if (found != machine.packerBits.end()) {
        *bits |= found->second;
      }
      start = end + 1;
    }
  }
  machine.Record("CreatePackerBits", Text(packers), *bits);
}

void CZemroUtil::ShowSoundControlPanel(HWND parent) {
  UtilMachine::Instance().Record("ShowSoundControlPanel", parent == nullptr ? "(null)" : "window", 0);
}

DWORD CZemroUtil::StartZemroService(DWORD mode) {
  UtilMachine::Instance().Record("StartZemroService", std::to_string(mode), ERROR_SUCCESS);
  return ERROR_SUCCESS;
}

BOOL CZemroUtil::IsFullscreenAppRunning() {
  return AnswerFlag(&UtilMachine::fullscreenApp, "IsFullscreenAppRunning", "");
}

DWORD CZemroUtil::LanDevicesScanner(DWORD* windows, DWORD* mac, DWORD* android) {
  UtilMachine& machine = UtilMachine::Instance();
  // Stands when any of the three pointers is null; then none of the counts is written, not even
  // through the valid pointers.
  DWORD status = ERROR_INVALID_PARAMETER;
  if (windows != nullptr && mac != nullptr && android != nullptr) {
    std::lock_guard lock(machine.mutex);
    status = machine.lanScanStatus;
    if (status == ERROR_SUCCESS) {
      *windows = machine.lanDevices[0];
      *mac = machine.lanDevices[1];
      *android = machine.lanDevices[2];
    }
  }
  machine.Record("LanDevicesScanner", "", status);
  return status;
}

DWORD CZemroUtil::RebootSystem(DWORD flags) {
  UtilMachine::Instance().Record("RebootSystem", std::to_string(flags), ERROR_SUCCESS);
  return ERROR_SUCCESS;
}
