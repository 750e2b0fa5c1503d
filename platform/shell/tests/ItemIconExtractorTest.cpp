// The icon extractors of the namespace's items, and shell32's item-list functions by ordinal.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "com/ComPtr.h"
#include "crt/ErrorCodes.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "machine/TemporaryPrefix.h"
#include "modules/Modules.h"
#include "shell/ExtractIcon.h"
#include "shell/ShellFolder.h"

namespace {

// Lets a unique_ptr release an item list through ILFree, the counterpart of the functions that
// allocate one.
struct ListFreer {
  void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using OwnedList = std::unique_ptr<ITEMIDLIST, ListFreer>;

// The low byte goes first, as icon files want it: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first, so the four bytes are little-endian as well.
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  Put16(bytes, static_cast<uint16_t>(value));
  Put16(bytes, static_cast<uint16_t>(value >> 16));
}

// An icon file of one opaque 32-bit picture of `side` pixels.
std::vector<uint8_t> IconFile(uint8_t side) {
  // The mask has one bit per pixel and its rows are padded to 32 bits. For a side of 32 that is
  // (63 / 32) * 4 = 4 bytes a row.
  const uint32_t maskRow = ((side + 31U) / 32U) * 4U;
  // Header, colour pixels and mask together: for a side of 32, 40 + 4096 + 128 = 4264 bytes.
  const uint32_t imageSize = 40U + side * side * 4U + maskRow * side;
  std::vector<uint8_t> bytes;
  // The icon directory: a reserved zero, type 1 for icons, and one entry.
  Put16(bytes, 0), Put16(bytes, 1), Put16(bytes, 1);
  bytes.insert(bytes.end(), {side, side, 0, 0});
  // The picture begins at offset 22, behind the 6 bytes of the directory and the 16 of its single
  // entry.
  Put16(bytes, 1), Put16(bytes, 32), Put32(bytes, imageSize), Put32(bytes, 22);
  // The bitmap header gives twice the height because it counts the colour rows and the mask rows
  // together.
  Put32(bytes, 40), Put32(bytes, side), Put32(bytes, side * 2U), Put16(bytes, 1), Put16(bytes, 32);
  // Six zero fields of 4 bytes bring the 16 bytes written above to the header's 40.
  for (int field = 0; field < 6; ++field) {
    Put32(bytes, 0);
  }
  for (uint32_t pixel = 0; pixel < side * side; ++pixel) {
    bytes.insert(bytes.end(), {0x20, 0x80, 0x20, 0xFF});
  }
  // Zero mask bits mean that no pixel is transparent.
  bytes.insert(bytes.end(), static_cast<size_t>(maskRow) * side, 0);
  return bytes;
}

// GetIconInfo hands out bitmaps that the caller owns, so both are deleted here; the icon itself
// stays with the caller. The width is read from the colour bitmap.
int IconWidth(HICON icon) {
  ICONINFO info;
  EXPECT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

class ItemIconExtractorTest : public testing::Test {
 protected:
  // Neither program holds a real icon, as both are plain text. What sets them apart is the
  // viewer.ico next to viewer.exe, and the Extract test rests on that difference.
  ItemIconExtractorTest() {
    const auto tools = prefix_.Root() / "drive_c" / "Tools";
    std::filesystem::create_directories(tools / "Folder");
    std::ofstream(tools / "viewer.exe") << "a program of this platform";
    std::ofstream(tools / "editor.exe") << "a program without an icon";
    const std::vector<uint8_t> icon = IconFile(32);
    std::ofstream(tools / "viewer.ico", std::ios::binary)
        .write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
  }

  // The extractor of the item the desktop parses the name into, asked of the item's parent folder.
  static com::ComPtr<IExtractIconW> ExtractorOf(const char16_t* name) {
    com::ComPtr<IShellFolder> desktop;
    EXPECT_EQ(SHGetDesktopFolder(desktop.Put()), S_OK);
    PIDLIST_RELATIVE list = nullptr;
    // The function takes a writable name, so it gets a temporary copy, which lives until the call
    // has returned.
    EXPECT_EQ(desktop->ParseDisplayName(nullptr, nullptr, std::u16string(name).data(), nullptr, &list, nullptr), S_OK);
    const OwnedList owned(list);
    // ILRemoveLastID shortens a list in place. Cutting a clone keeps the original whole for the
    // last item taken from it below.
    const OwnedList parent(ILClone(list));
    ILRemoveLastID(parent.get());
    com::ComPtr<IShellFolder> folder;
    // An empty parent list means that the item lies directly on the desktop. The desktop folder
    // then serves as the parent and there is nothing to bind to.
    if (parent->mkid.cb == 0) {
      folder = desktop;
    } else {
      EXPECT_EQ(desktop->BindToObject(parent.get(), nullptr, IID_IShellFolder, folder.PutVoid()), S_OK);
    }
    // This points into the original list and is not a copy, so it is valid just as long as that
    // list is still owned here.
    PCUITEMID_CHILD last = ILFindLastID(list);
    com::ComPtr<IExtractIconW> extractor;
    EXPECT_EQ(folder->GetUIObjectOf(nullptr, 1, &last, IID_IExtractIconW, nullptr, extractor.PutVoid()), S_OK);
    return extractor;
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ItemIconExtractorTest, AFilesIconLiesInItselfAndOtherItemsAnswerAStar) {
  struct Case {
    const char16_t* name;
    const char16_t* location;
    UINT flags;
  };
  const Case cases[] = {
      {u"C:\\Tools\\viewer.exe", u"C:\\Tools\\viewer.exe", 0},
      {u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", u"*", GIL_NOTFILENAME},
      {u"C:\\Tools\\Folder", u"*", GIL_NOTFILENAME},
  };
  for (const Case& test : cases) {
    const com::ComPtr<IExtractIconW> extractor = ExtractorOf(test.name);
    ASSERT_TRUE(extractor);
    char16_t location[MAX_PATH] = {};
    // The odd starting values for index and flags show that the call really writes both.
    int index = -1;
    UINT flags = 99;
    EXPECT_EQ(extractor->GetIconLocation(0, location, MAX_PATH, &index, &flags), S_OK);
    EXPECT_EQ(std::u16string(location), test.location);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(flags, test.flags);
  }
  // The path has 19 characters and needs a terminator too, so five places cannot hold it and the
  // call must fail with an error.
  char16_t tooShort[5] = {};
  int index = 0;
  UINT flags = 0;
  EXPECT_EQ(ExtractorOf(u"C:\\Tools\\viewer.exe")->GetIconLocation(0, tooShort, 5, &index, &flags),
            HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(ItemIconExtractorTest, ExtractGivesBothSizesOrLeavesTheWorkToTheCaller) {
  HICON large = nullptr;
  HICON small = nullptr;
  const com::ComPtr<IExtractIconW> viewer = ExtractorOf(u"C:\\Tools\\viewer.exe");
  // The low word asks for the large size and the high word for the small one. The icon file holds
  // a 32-pixel picture, so widths of 48 and 16 show that the request decides the size.
  ASSERT_EQ(viewer->Extract(u"C:\\Tools\\viewer.exe", 0, &large, &small, MAKELONG(48, 16)), S_OK);
  EXPECT_EQ(IconWidth(large), 48);
  EXPECT_EQ(IconWidth(small), 16);
  // Extracted icons belong to the caller.
  DestroyIcon(large);
  DestroyIcon(small);

  // Values that are not null prove that an S_FALSE answer clears both handles and does not leave
  // them as they were.
  large = reinterpret_cast<HICON>(1);
  small = reinterpret_cast<HICON>(1);
  EXPECT_EQ(
      ExtractorOf(u"C:\\Tools\\editor.exe")->Extract(u"C:\\Tools\\editor.exe", 0, &large, &small, MAKELONG(48, 16)),
      S_FALSE);
  EXPECT_EQ(large, nullptr);
  EXPECT_EQ(small, nullptr);
  // The small icon is not asked for here, so its pointer may be null.
  EXPECT_EQ(viewer->Extract(u"C:\\Tools\\viewer.exe", 4, &large, nullptr, MAKELONG(48, 16)), S_FALSE)
      << "an icon file holds one icon";

  // The control panel has no file. Its extractor still gives pictures when asked with the item's
  // own name.
  const com::ComPtr<IExtractIconW> panel = ExtractorOf(u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}");
  ASSERT_EQ(panel->Extract(u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", 0, &large, &small, MAKELONG(32, 16)), S_OK);
  EXPECT_EQ(IconWidth(large), 32) << "the system image list's picture";
  EXPECT_EQ(IconWidth(small), 16);
  DestroyIcon(large);
  DestroyIcon(small);
  EXPECT_EQ(panel->Extract(u"*", 0, &large, &small, MAKELONG(32, 16)), S_FALSE) << "the star names no icon";
}

TEST_F(ItemIconExtractorTest, OnlyOneItemsExtractorIsGiven) {
  com::ComPtr<IShellFolder> desktop;
  ASSERT_EQ(SHGetDesktopFolder(desktop.Put()), S_OK);
  // The list holds one item below the desktop, so it can also be passed as a child of the desktop
  // folder.
  const OwnedList panel(ILCreateFromPathW(u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}"));
  PCUITEMID_CHILD items[] = {panel.get(), panel.get()};
  void* object = reinterpret_cast<void*>(1);
  // Two items are refused even though both are the same one, and the output, seeded with 1, must
  // come back null.
  EXPECT_EQ(desktop->GetUIObjectOf(nullptr, 2, items, IID_IExtractIconW, nullptr, &object), E_NOTIMPL);
  EXPECT_EQ(object, nullptr);
  // A single item is accepted by count, but this interface is not one the folder hands out for it.
  EXPECT_EQ(desktop->GetUIObjectOf(nullptr, 1, items, IID_IShellFolder, nullptr, &object), E_NOTIMPL);
  // A well-formed list by its sizes: an item of 3 bytes, two of them its length, then the two-byte
  // terminator. Its single data byte makes no item the folder can read.
  const BYTE broken[] = {3, 0, 3, 0, 0};
  PCUITEMID_CHILD unreadable = reinterpret_cast<PCUITEMID_CHILD>(broken);
  EXPECT_EQ(desktop->GetUIObjectOf(nullptr, 1, &unreadable, IID_IExtractIconW, nullptr, &object), E_INVALIDARG);
}

TEST(Shell32Ordinals, TheItemListFunctionsAreFoundByTheirNumbers) {
  HMODULE shell32 = GetModuleHandleW(u"shell32.dll");
  // GetProcAddress takes a small number in place of a name pointer as an ordinal, hence the cast
  // from integer to pointer.
  const auto ordinal = [](uintptr_t number) { return reinterpret_cast<LPCSTR>(number); };
  EXPECT_EQ(GetProcAddress(shell32, ordinal(16)), reinterpret_cast<FARPROC>(&ILFindLastID));
  EXPECT_EQ(GetProcAddress(shell32, ordinal(17)), reinterpret_cast<FARPROC>(&ILRemoveLastID));
  EXPECT_EQ(GetProcAddress(shell32, ordinal(18)), reinterpret_cast<FARPROC>(&ILClone));
  EXPECT_EQ(GetProcAddress(shell32, ordinal(155)), reinterpret_cast<FARPROC>(&ILFree));
}

}  // namespace
