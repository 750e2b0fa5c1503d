/*
 * Create empties the object, reads the file's version block into a local buffer and has the fixed
 * record and then the texts taken out of it. All texts come from one translation, chosen from the
 * block's own list by the user's default language. A record or text the block lacks stays as Clear
 * left it and does not make Create fail.
 */
#include "settings/fileinfo/CFileVersionInfo.h"

#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/Locale.h"
#include "settings/fileinfo/FileVersionBlock.h"
#include "settings/fileinfo/VersionTranslation.h"

namespace {

// ReadTexts stores the value of key i at texts_[i], so a key moved here without its enumerator
// would reach the wrong getter.
constexpr const char16_t* kTextKeys[] = {u"CompanyName",    u"FileDescription",  u"FileVersion",  u"InternalName",
                                         u"LegalCopyright", u"OriginalFileName", u"ProductName",  u"ProductVersion",
                                         u"Comments",       u"LegalTrademarks",  u"PrivateBuild", u"SpecialBuild"};

// A text value up to its terminator; its length counts the terminator.
CString ValueText(const void* value, UINT length) {
  // "7.0" arrives with length 4 and is cut to 3 units; without a terminator find gives npos and
  // all units are kept.
  const std::u16string_view units(static_cast<const char16_t*>(value), length);
  return CString(units.substr(0, units.find(u'\0')));
}

}  // namespace

bool CFileVersionInfo::Create(LPCWSTR path) {
  Clear();
  try {
    std::vector<BYTE> block;
    if (ReadFileVersionBlock(path, block) != ERROR_SUCCESS) {
      return false;
    }
    ReadFixedInfo(block.data());
    ReadTexts(block.data());
    return true;
  } catch (const std::exception&) {
    // The exception may come after the record or some texts were filled.
    Clear();
    return false;
  }
}

void CFileVersionInfo::Clear() {
  fixed_ = VS_FIXEDFILEINFO{};
  for (CString& text : texts_) {
    text.Empty();
  }
}

void CFileVersionInfo::ReadFixedInfo(const BYTE* block) {
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block, u"\\", &value, &length) && length == sizeof(VS_FIXEDFILEINFO)) {
    std::memcpy(&fixed_, value, sizeof fixed_);
  }
}

void CFileVersionInfo::ReadTexts(const BYTE* block) {
  void* value = nullptr;
  UINT length = 0;
  // Less than one entry would leave the list empty, which ChooseVersionTranslation does not allow.
  if (!VerQueryValueW(block, u"\\VarFileInfo\\Translation", &value, &length) || length < sizeof(DWORD)) {
    return;
  }
  std::vector<DWORD> entries(length / sizeof(DWORD));
  std::memcpy(entries.data(), value, entries.size() * sizeof(DWORD));
  const DWORD chosen = ChooseVersionTranslation(entries, GetUserDefaultLangID());
  // The key has the language before the code page: entry 0x04E40409 gives
  // \StringFileInfo\040904E4\.
  const std::u16string prefix = crt::FormatW(u"\\StringFileInfo\\%04X%04X\\", static_cast<unsigned>(chosen & 0xFFFF),
                                             static_cast<unsigned>(chosen >> 16));
  for (size_t index = 0; index < kTextCount; ++index) {
    const std::u16string key = prefix + kTextKeys[index];
    if (VerQueryValueW(block, key.c_str(), &value, &length)) {
      texts_[index] = ValueText(value, length);
    }
  }
}
