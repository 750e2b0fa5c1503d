// Style sheets and pages reach the engine through the resource loader, mirrored for right-to-left UI
// languages. The input's first byte picks the UI language and the kind of data asked for, the rest is the
// sheet: it is packed into the common resource module and loaded by its "res:" URL. What comes out is the
// sheet mirrored exactly when it should be, and mirroring it again gives the sheet back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <zip.h>

#include "crt/WinTypes.h"
#include "htmlui/resources/ResLoader.h"
#include "htmlui/resources/ResourceName.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"
#include "modules/ResourceArchive.h"

namespace {

constexpr DWORD kLanguages[] = {1025, 1037, 1056, 1065, 1033, 1031};
constexpr UINT kKinds[] = {htmlui::kResourceKindStyle, htmlui::kResourceKindPage, htmlui::kResourceKindImage};
constexpr char16_t kUrl[] = u"res:fuzz.css";

// The sheet under the name "res:fuzz.css" resolves to, as a page or style sheet and as an image.
bool PackModule(const std::filesystem::path& file, std::string_view sheet) {
  zipFile archive = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) {
    return false;
  }
  const std::u16string name = modules::CanonicalResourceId(htmlui::ResourceNameOfPath(u"fuzz.css"));
  bool written = true;
  for (const std::u16string& type : {modules::CanonicalResourceId(23), modules::CanonicalResourceId(u"HTML_IMG")}) {
    const std::string entry = modules::EntryName(type, name);
    written =
        written &&
        zipOpenNewFileInZip64(archive, entry.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) == ZIP_OK &&
        zipWriteInFileInZip(archive, sheet.data(), static_cast<unsigned>(sheet.size())) == ZIP_OK &&
        zipCloseFileInZip(archive) == ZIP_OK;
  }
  return zipClose(archive, nullptr) == ZIP_OK && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const machine::TemporaryPrefix prefix;
  static const std::filesystem::path module =
      prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "CommonRes.dll";
  if (size == 0) {
    return 0;
  }
  const DWORD language = kLanguages[data[0] % std::size(kLanguages)];
  const UINT kind = kKinds[data[0] / std::size(kLanguages) % std::size(kKinds)];
  const std::string_view sheet(reinterpret_cast<const char*>(data + 1), size - 1);
  std::filesystem::create_directories(module.parent_path());
  if (!PackModule(module, sheet)) {
    std::abort();
  }

  htmlui::SetUiLanguageId(language);
  htmlui::UiResourceModules& modules = htmlui::ResourceModules();
  if (modules.common.Load(u"CommonRes.dll") != 0) {
    std::abort();
  }
  {
    const ResLoader loader(kUrl, kind, nullptr);
    const bool mirrors = kind != htmlui::kResourceKindImage && htmlui::IsRightToLeftLanguage(language);
    const std::string expected = mirrors ? htmlui::MirrorStyleText(sheet) : std::string(sheet);
    if (!loader.HasContent() || loader.ContentText() != expected) {
      std::abort();
    }
    if (mirrors && htmlui::MirrorStyleText(loader.ContentText()) != sheet) {
      std::abort();
    }
  }
  modules.common.Free();
  return 0;
}
