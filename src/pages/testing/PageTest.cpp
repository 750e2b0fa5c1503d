/*
 * Holds the parts of the page fixture that do not depend on the application type, so the template
 * in the header only forwards to them. They set up the owner window and the language module, read
 * elements of a shown page, and work with the engine's journal and failure control.
 */
#include "PageTest.h"

#include <map>

#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "hlengine/ElementApi.h"

namespace pagetest {

const std::u16string& InstalledEngineLibrary() {
  static const std::u16string path =
      std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName;
  return path;
}

HWND MakeOwnerWindow(WNDPROC procedure) {
  // A window class is tied to its procedure, so each procedure is registered once and its atom
  // reused by later fixtures.
  static std::map<WNDPROC, ATOM> classes;
  auto [known, added] = classes.try_emplace(procedure, 0);
  if (added) {
    // The new entry already counts in the size, so the first class name ends in b, the next in c.
    const std::u16string name = u"page test owner " + std::u16string(1, static_cast<char16_t>(u'a' + classes.size()));
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name.c_str();
    known->second = RegisterClassExW(&windowClass);
  }
  return CreateWindowExW(0, MAKEINTATOM(known->second), u"", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

void LoadEnglish(const std::filesystem::path& packedProgramFolder, const std::filesystem::path& programFolder) {
  std::filesystem::create_directories(programFolder / "1033");
  // The copy throws if the target already exists, so this works once per program folder. It must
  // precede the load, which reads the copy.
  std::filesystem::copy_file(packedProgramFolder / "1033" / "UILangRes.dll", programFolder / "1033" / "UILangRes.dll");
  htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
}

htmlayout::dom::element FindIn(const ZmHtm_Base& window, const char* selector) {
  return htmlayout::dom::element(window.GetRootElement()).find_first(selector);
}

std::u16string AttributeOf(const htmlayout::dom::element& found, const char* name) {
  const char16_t* value = found.is_valid() ? found.get_attribute(name) : nullptr;
  return value != nullptr ? std::u16string(value) : u"<absent>";
}

std::u16string TextOf(const htmlayout::dom::element& found) { return found.is_valid() ? found.text() : u"<absent>"; }

size_t CountCalls(const std::string& journal, const std::string& call) {
  size_t count = 0;
  for (size_t at = journal.find(call + "("); at != std::string::npos; at = journal.find(call + "(", at + 1)) {
    // Only a match at the start of a line counts, so a longer name that merely ends in the same
    // text is passed over.
    if (at == 0 || journal[at - 1] == '\n') {
      ++count;
    }
  }
  return count;
}

// The control library must be loaded before this, since the export is looked up in it on each
// call.
void InjectEngineFailure(HMODULE control, const char* operation, DWORD status) {
  reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control, enginesim::kInjectFailureExport))(
      operation, status);
}

}  // namespace pagetest
