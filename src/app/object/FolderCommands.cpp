// Picking a folder into a page's field, showing a folder in Explorer and showing the certificate of a blocked
// secure connection.

#include "app/object/FolderCommands.h"

#include <string>
#include <vector>

#include "app/base/runtime/CheckedFormat.h"
#include "app/dialogs/alert/SslExceptionRecord.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "crt/LastError.h"
#include "crypt32/CertificateViewer.h"
#include "crypt32/Crypt32.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "shell/BrowseForFolder.h"
#include "shell/ItemIdList.h"
#include "shell/Shell.h"
#include "shell/ShellFolder.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace app {
namespace {

constexpr UINT kCertificateUnreadable = 415;
constexpr DWORD kCertificateEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

bool IsExistingFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder the shell's picker gave; empty when cancelled or when its path cannot be read.
std::u16string PickFolder() {
  BROWSEINFOW request;
  request.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&request);
  if (chosen == nullptr) {
    return {};
  }
  std::u16string path(MAX_PATH, u'\0');
  const bool read = SHGetPathFromIDListW(chosen, path.data()) != FALSE;
  ILFree(chosen);
  return read ? path.substr(0, path.find(u'\0')) : std::u16string();
}

// The certificate record of the alert dialog that shows the element; null for any other window.
const SslExceptionRecord* CertificateRecordOf(HELEMENT element) {
  auto* alert = dynamic_cast<ZmDlg_Alert*>(ZmHtm_Base::FromHwnd(GetElementRootHwndOf(element)));
  if (alert == nullptr || alert->kind != kAlertCertificateException || alert->answer == nullptr) {
    return nullptr;
  }
  const auto* record = static_cast<const SslExceptionRecord*>(alert->answer);
  return record->HoldsCertificate() ? record : nullptr;
}

// The chain's certificates in a memory store the viewer may use; emptied and closed with the object.
class ChainStore {
 public:
  explicit ChainStore(const SslExceptionRecord& record) {
    if (!record.HoldsChain()) {
      return;
    }
    store_ = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    for (const auto certificate : ChainCertificates({record.chain, record.chainSize})) {
      CertAddEncodedCertificateToStore(store_, kCertificateEncoding, certificate.data(),
                                       static_cast<DWORD>(certificate.size()), CERT_STORE_ADD_ALWAYS, nullptr);
    }
  }
  ~ChainStore() {
    if (store_ == nullptr) {
      return;
    }
    while (PCCERT_CONTEXT certificate = CertEnumCertificatesInStore(store_, nullptr)) {
      CertDeleteCertificateFromStore(certificate);
    }
    CertCloseStore(store_, 0);
  }
  ChainStore(const ChainStore&) = delete;
  ChainStore& operator=(const ChainStore&) = delete;

  HCERTSTORE* Stores() { return store_ != nullptr ? &store_ : nullptr; }
  DWORD Count() const { return store_ != nullptr ? 1 : 0; }

 private:
  HCERTSTORE store_ = nullptr;
};

void ShowCertificateUnreadable(ZmAppContext& context, DWORD error) {
  const std::u16string errorText = GetErrorText(context.Util(), error);
  const std::u16string message =
      FormatCheckedW(htmlui::LanguageString(kCertificateUnreadable), std::u16string_view(errorText), error);
  ZmHtmMessageBox(message.c_str(), MB_ICONERROR, 0, false, nullptr);
}

}  // namespace

std::u16string FolderToOpen(const std::u16string& text) {
  if (IsExistingFolder(text)) {
    return text;
  }
  const size_t separator = text.find_last_of(u"\\/");
  return separator == std::u16string::npos ? std::u16string() : text.substr(0, separator);
}

void BrowseDir(ZmAppContext& context, ZmHtm_Command& command) {
  if (context.Core() == nullptr || command.SourceElement() == nullptr) {
    return;
  }
  const std::u16string folder = PickFolder();
  if (folder.empty()) {
    return;
  }
  htmlayout::dom::element field =
      FindDescendantById(htmlayout::dom::element(command.SourceElement()).parent(), u"path");
  if (field.is_valid()) {
    field.set_text(folder.c_str(), folder.size());
  }
}

void OpenDir(ZmAppContext&, ZmHtm_Command& command) {
  if (command.SourceElement() == nullptr) {
    return;
  }
  const htmlayout::dom::element source(command.SourceElement());
  const char16_t* given = source.get_attribute("dir");
  const std::u16string folder = given != nullptr ? FolderToOpen(given) : FolderToOpen(source.text());
  ShellExecuteW(nullptr, u"open", u"Explorer", folder.c_str(), nullptr, SW_SHOWNORMAL);
}

void OpenCertificates(ZmAppContext& context, ZmHtm_Command& command) {
  const SslExceptionRecord* record =
      command.SourceElement() != nullptr ? CertificateRecordOf(command.SourceElement()) : nullptr;
  if (record == nullptr) {
    return;
  }
  ChainStore chain(*record);
  PCCERT_CONTEXT certificate =
      CertCreateCertificateContext(kCertificateEncoding, record->certificate, record->certificateSize);
  if (certificate == nullptr) {
    ShowCertificateUnreadable(context, GetLastError());
    return;
  }
  CRYPTUI_VIEWCERTIFICATE_STRUCTW request;
  request.hwndParent = GetElementRootHwndOf(command.SourceElement());
  request.dwFlags = CRYPTUI_ENABLE_REVOCATION_CHECKING;
  request.pCertContext = certificate;
  request.cStores = chain.Count();
  request.rghStores = chain.Stores();
  CryptUIDlgViewCertificateW(&request, nullptr);
  CertFreeCertificateContext(certificate);
}

ZmAppCommandTable FolderCommands() {
  static constexpr ZmAppCommand kCommands[] = {
      {u"browse_dir", &BrowseDir},
      {u"open_dir", &OpenDir},
      {u"open_certificates", &OpenCertificates},
  };
  return kCommands;
}

}  // namespace app
