// Saving the mail shield's certificate for the user's mail program, as DER or PEM. The file is created before the
// certificate is read, so a refused destination is told before the engine is asked; whatever fails afterwards
// takes the file away again, so the user never keeps half a certificate.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/object/MaintenanceCommands.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CFileDialog.h"
#include "suite/common/Base64.h"
#include "win32/KernelObject.h"
#include "win32/Recorders.h"
#include "win32/UniqueHandle.h"
#include "win32/WindowStyles.h"

namespace app {
namespace {

constexpr UINT kDerFilterName = 61323;
constexpr UINT kPemFilterName = 61324;
constexpr UINT kExported = 61325;
constexpr UINT kNotExported = 61326;
constexpr DWORD kPemFilter = 2;
constexpr DWORD kCertificateCapacity = 5120;
constexpr DWORD kSaveDialogFlags =
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_DONTADDTORECENT;
constexpr size_t kPemLineBytes = 48;
// 64 characters of a full line and the terminator.
constexpr DWORD kPemLineCapacity = 65;
constexpr std::string_view kPemBegin = "-----BEGIN CERTIFICATE-----\r\n";
constexpr std::string_view kPemEnd = "-----END CERTIFICATE-----\r\n";

std::u16string CertificateFilter() {
  return htmlui::LanguageString(kDerFilterName) + u" (*.der)|*.der|" + htmlui::LanguageString(kPemFilterName) +
         u" (*.crt;*.pem)|*.crt;*.pem||";
}

DWORD WriteAll(HANDLE file, std::span<const BYTE> bytes) {
  DWORD written = 0;
  if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    return GetLastError();
  }
  return written == bytes.size() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

DWORD WriteCertificate(IZemroCore& core, HANDLE file, bool pem) {
  std::vector<BYTE> certificate(kCertificateCapacity);
  DWORD length = kCertificateCapacity;
  if (const DWORD status = core.GetMailShieldCertificate(certificate.data(), &length); status != ERROR_SUCCESS) {
    return status;
  }
  certificate.resize(length);
  if (!pem) {
    return WriteAll(file, certificate);
  }
  const std::string text = PemCertificate(certificate);
  return WriteAll(file, std::span(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

DWORD ExportTo(IZemroCore& core, const std::u16string& path, bool pem) {
  win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return GetLastError();
  }
  const DWORD status = WriteCertificate(core, file.get(), pem);
  file.reset();
  if (status != ERROR_SUCCESS) {
    DeleteFileW(path.c_str());
  }
  return status;
}

}  // namespace

std::string PemCertificate(std::span<const BYTE> der) {
  std::string text(kPemBegin);
  for (size_t offset = 0; offset < der.size(); offset += kPemLineBytes) {
    const std::span<const BYTE> piece = der.subspan(offset, std::min(kPemLineBytes, der.size() - offset));
    char line[kPemLineCapacity];
    base64Encode(piece.data(), static_cast<DWORD>(piece.size()), line, kPemLineCapacity);
    text += line;
    text += "\r\n";
  }
  text += kPemEnd;
  return text;
}

void ExportCertificate(ZmAppContext& context, ZmHtm_Command&) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  const HWND owner = context.MainWindowHandle();
  const std::u16string filter = CertificateFilter();
  CFileDialog chooser(FALSE, u"der", u"MailShield.der", kSaveDialogFlags, filter.c_str(), CWnd::FromHandle(owner));
  if (chooser.DoModal() != IDOK) {
    return;
  }
  const DWORD status = ExportTo(*core, chooser.GetPathName().GetString(), chooser.m_ofn.nFilterIndex == kPemFilter);
  if (status == ERROR_SUCCESS) {
    ZmHtmMessageBox(htmlui::LanguageString(kExported).c_str(), MB_ICONINFORMATION, 0, false, owner);
    return;
  }
  const std::u16string text = htmlui::LanguageString(kNotExported) + u"\n" + htmlui::ErrorTextOf(status);
  ZmHtmMessageBox(text.c_str(), MB_ICONERROR, 0, false, owner);
}

}  // namespace app
