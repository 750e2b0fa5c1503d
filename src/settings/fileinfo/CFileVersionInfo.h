#pragma once

// A file's version resource as the dialogs show it: the fixed record and twelve texts of the translation the
// user's language picks (VersionTranslation.h).

#include <array>

#include "crt/WinTypes.h"
#include "mfc/CString.h"
#include "modules/Version.h"

class CFileVersionInfo {
 public:
  CFileVersionInfo() = default;
  virtual ~CFileVersionInfo() = default;
  CFileVersionInfo(const CFileVersionInfo&) = default;
  CFileVersionInfo& operator=(const CFileVersionInfo&) = default;

  // True when the file's version resource was read; a text the resource lacks stays empty. False, with
  // everything empty, for a file without one or one that cannot be read.
  bool Create(LPCWSTR path);
  virtual void Clear();

  const VS_FIXEDFILEINFO& GetFixedFileInfo() const { return fixed_; }
  CString GetCompanyName() const { return texts_[kCompanyName]; }
  CString GetFileDescription() const { return texts_[kFileDescription]; }
  CString GetFileVersion() const { return texts_[kFileVersion]; }
  CString GetInternalName() const { return texts_[kInternalName]; }
  CString GetLegalCopyright() const { return texts_[kLegalCopyright]; }
  CString GetOriginalFileName() const { return texts_[kOriginalFileName]; }
  CString GetProductName() const { return texts_[kProductName]; }
  CString GetProductVersion() const { return texts_[kProductVersion]; }
  CString GetComments() const { return texts_[kComments]; }
  CString GetLegalTrademarks() const { return texts_[kLegalTrademarks]; }
  CString GetPrivateBuild() const { return texts_[kPrivateBuild]; }
  CString GetSpecialBuild() const { return texts_[kSpecialBuild]; }

 private:
  // The texts in the order of their keys (kTextKeys).
  enum Text {
    kCompanyName,
    kFileDescription,
    kFileVersion,
    kInternalName,
    kLegalCopyright,
    kOriginalFileName,
    kProductName,
    kProductVersion,
    kComments,
    kLegalTrademarks,
    kPrivateBuild,
    kSpecialBuild,
    kTextCount
  };

  void ReadFixedInfo(const BYTE* block);
  void ReadTexts(const BYTE* block);

  VS_FIXEDFILEINFO fixed_{};
  std::array<CString, kTextCount> texts_;
};
