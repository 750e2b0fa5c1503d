/*
 * Handles the kind 0 entries of the engine's virtualization list and adds the system's own folders
 * to the rows. ReadWidget runs the base class first and then appends the folders to the cells, so
 * a Save after it adds them like any other row.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxListVirtFolders.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "fs/KnownFolders.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace {

// MAX_PATH, the buffer size that SHGetFolderPathW requires.
constexpr UINT kPathUnits = 260;

// Asked for the default user, whose token is -1.
std::u16string ProgramFolder(int folder) {
  const HANDLE defaultUser = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
  std::u16string path(kPathUnits, u'\0');
  // Taking c_str() ends the text at its first null; returning path itself would keep all 260
  // units. A failure gives an empty text, which ReadWidget skips.
  return SHGetFolderPathW(nullptr, folder, defaultUser, SHGFP_TYPE_CURRENT, path.data()) == S_OK ? path.c_str()
                                                                                                 : std::u16string();
}

std::u16string SystemFolder(UINT (*query)(LPWSTR, UINT)) {
  std::u16string path(kPathUnits, u'\0');
  const UINT length = query(path.data(), kPathUnits);
  // The Windows calls return the length without the null, 0 on failure, or the size needed when
  // the buffer is too small. The last is never below 260 here, so both failures give an empty
  // text.
  return length > 0 && length < kPathUnits ? path.substr(0, length) : std::u16string();
}

}  // namespace

std::u16string ZmCfg_SnxListVirtFolders::GetKey() const { return u"RW_SNX_LIST_VIRT_FOLDERS"; }

DWORD ZmCfg_SnxListVirtFolders::ReadWidget(HELEMENT element) {
  ZmCfg_SnxListBase::ReadWidget(element);
  const std::u16string windows = SystemFolder(&GetWindowsDirectoryW);
  // The first three units are the drive's root: "C:\Windows" gives "C:\". An empty Windows folder
  // gives an empty root.
  const std::u16string folders[] = {windows, windows.substr(0, windows.empty() ? 0 : 3),
                                    SystemFolder(&GetSystemDirectoryW), ProgramFolder(CSIDL_PROGRAM_FILES),
                                    ProgramFolder(CSIDL_PROGRAM_FILESX86)};
  for (const std::u16string& folder : folders) {
    if (!folder.empty()) {
      GetCells().push_back(folder);
    }
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxListVirtFolders::GetEntryBuffer(HANDLE config, BYTE** buffer, DWORD* size) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->GetSandboxVirtList(config, buffer, size) : kNoCoreInterface;
}

DWORD ZmCfg_SnxListVirtFolders::AddEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  // The program list passes 1 in place of the first 0.
  return core != nullptr ? core->AddSandboxVirtItem(config, text.c_str(), 0, 0) : kNoCoreInterface;
}

DWORD ZmCfg_SnxListVirtFolders::RemoveEntry(HANDLE config, const std::u16string& text) {
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->RemoveSandboxVirtItem(config, text.c_str()) : kNoCoreInterface;
}

std::vector<std::u16string> ZmCfg_SnxListVirtFolders::EntriesOf(std::span<const BYTE> buffer) const {
  std::vector<std::u16string> texts;
  for (const sandbox::VirtEntry& entry : sandbox::ReadVirtEntries(buffer)) {
    // The counterpart of the test in ZmCfg_SnxListVirt; it keeps Save from removing the program
    // entries of the shared list.
    if (entry.kind == 0) {
      texts.push_back(entry.text);
    }
  }
  return texts;
}
