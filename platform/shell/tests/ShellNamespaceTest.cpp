// The shell namespace as the folder dialog walks it: the desktop's folders, Computer's drives, real
// folders and files of the prefix, their attributes, names in each STRRET form, item lists and the system
// image list.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "com/ComErrors.h"
#include "com/ComInit.h"
#include "com/ComPtr.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "gdi/Images.h"
#include "machine/TemporaryPrefix.h"
#include "shell/FileInfo.h"
#include "shell/NamespaceTesting.h"
#include "shell/ShellFolder.h"

namespace {

// Item lists handed out by the shell functions belong to the caller and go back through ILFree,
// not delete.
struct ListFreer {
  void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using OwnedList = std::unique_ptr<ITEMIDLIST, ListFreer>;

// Every bit is set, so a query with this mask answers all the attributes an item has.
constexpr SFGAOF kAllAttributes = ~SFGAOF{0};
constexpr SHCONTF kEverything = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;

// The view need not end in a terminator, so it is copied into a string before its pointer is
// passed on. A failed parse is reported and gives an empty pointer, which callers must expect.
OwnedList Parse(std::u16string_view name) {
  PIDLIST_ABSOLUTE list = nullptr;
  const HRESULT result = SHParseDisplayName(std::u16string(name).c_str(), nullptr, &list, 0, nullptr);
  EXPECT_EQ(result, S_OK) << crt::Utf16ToUtf8(name);
  return OwnedList(list);
}

com::ComPtr<IShellFolder> Desktop() {
  com::ComPtr<IShellFolder> desktop;
  EXPECT_EQ(SHGetDesktopFolder(desktop.Put()), S_OK);
  return desktop;
}

// A parsed list is absolute, which means relative to the desktop, so the desktop is the folder
// that binds it.
com::ComPtr<IShellFolder> FolderAt(std::u16string_view name) {
  com::ComPtr<IShellFolder> folder;
  const OwnedList list = Parse(name);
  EXPECT_EQ(Desktop()->BindToObject(list.get(), nullptr, IID_IShellFolder, folder.PutVoid()), S_OK);
  return folder;
}

// The folder picks the form of the STRRET and StrRetToBufW turns it into plain text. The item is
// passed along because the offset form keeps its text inside the item itself.
std::u16string NameOf(IShellFolder* folder, PCUITEMID_CHILD item, SHGDNF flags) {
  STRRET name;
  EXPECT_EQ(folder->GetDisplayNameOf(item, flags, &name), S_OK);
  WCHAR text[MAX_PATH * 2] = {};
  EXPECT_EQ(StrRetToBufW(&name, item, text, MAX_PATH * 2), S_OK);
  return text;
}

std::vector<OwnedList> Children(IShellFolder* folder, SHCONTF flags) {
  com::ComPtr<IEnumIDList> items;
  EXPECT_EQ(folder->EnumObjects(nullptr, flags, items.Put()), S_OK);
  std::vector<OwnedList> children;
  PITEMID_CHILD child = nullptr;
  // The pointer check covers a failed EnumObjects, where there is nothing to walk. Asking for one
  // item at a time allows a null count, and each list gets an owner as soon as it arrives.
  while (items && items->Next(1, &child, nullptr) == S_OK) {
    children.emplace_back(child);
  }
  return children;
}

std::vector<std::u16string> ChildNames(IShellFolder* folder, SHCONTF flags, SHGDNF nameFlags) {
  std::vector<std::u16string> names;
  for (const OwnedList& child : Children(folder, flags)) {
    names.push_back(NameOf(folder, child.get(), nameFlags));
  }
  return names;
}

SFGAOF AttributesOf(std::u16string_view name) {
  PIDLIST_ABSOLUTE list = nullptr;
  SFGAOF attributes = 0;
  // Here the mask asked for and the answer are separate arguments; asking for everything lets
  // callers test single bits or the whole value.
  EXPECT_EQ(SHParseDisplayName(std::u16string(name).c_str(), nullptr, &list, kAllAttributes, &attributes), S_OK);
  ILFree(list);
  return attributes;
}

class ShellNamespaceTest : public testing::Test {
 protected:
  // Data ends up with two folders and three files. Only Music has a folder inside, which the
  // subfolder attribute checks depend on, and the mixed case in the names shows whether the
  // spelling on disk comes back.
  ShellNamespaceTest() {
    Make("Data/Music/Live");
    Make("Data/Empty");
    Write("Data/notes.txt");
    Write("Data/archive.zip");
    Write("Data/Report.PDF");
  }

  std::filesystem::path Host(const std::string& relative) const { return prefix_.Root() / "drive_c" / relative; }
  // This also creates the missing parents. It has to run before Write, since opening a stream
  // creates a file but not its folder.
  void Make(const std::string& relative) const { std::filesystem::create_directories(Host(relative)); }
  void Write(const std::string& relative) const { std::ofstream(Host(relative)) << "x"; }

  machine::TemporaryPrefix prefix_;
};

TEST_F(ShellNamespaceTest, TheDesktopHoldsComputerNetworkAndTheControlPanel) {
  auto desktop = Desktop();
  // The order is part of the check, as the vectors are compared item by item.
  EXPECT_EQ(ChildNames(desktop.Get(), kEverything, SHGDN_INFOLDER),
            (std::vector<std::u16string>{u"Computer", u"Network", u"Control Panel"}));
  EXPECT_EQ(ChildNames(desktop.Get(), kEverything, SHGDN_FORPARSING),
            (std::vector<std::u16string>{u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}",
                                         u"::{208D2C60-3AEA-1069-A2D7-08002B30309D}",
                                         u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}"}));
  // The three desktop items are folders, so asking for non-folders alone leaves nothing.
  EXPECT_TRUE(ChildNames(desktop.Get(), SHCONTF_NONFOLDERS, SHGDN_NORMAL).empty());

  const OwnedList empty = Parse(u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
  // The list had a single entry, so removing it leaves just the terminator. An empty list stands
  // for the desktop itself, which has a display name and a real path.
  ILRemoveLastID(empty.get());
  EXPECT_EQ(NameOf(desktop.Get(), empty.get(), SHGDN_NORMAL), u"Desktop");
  EXPECT_EQ(NameOf(desktop.Get(), empty.get(), SHGDN_FORPARSING), u"C:\\Users\\user\\Desktop");
}

TEST_F(ShellNamespaceTest, ComputerListsThePrefixDrivesWithTheirNames) {
  fs::DriveInfo data;
  data.label = u"Data";
  fs::DriveInfo disc;
  disc.type = DRIVE_CDROM;
  // The two drives exist only while these objects live, so they must be declared before the folder
  // is listed and stay until the end of the test.
  const shell::ScopedTestDrive dataDrive(u'D', data);
  const shell::ScopedTestDrive discDrive(u'E', disc);

  PIDLIST_ABSOLUTE computerList = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computerList), S_OK);
  const OwnedList computer(computerList);
  com::ComPtr<IShellFolder> folder;
  ASSERT_EQ(Desktop()->BindToObject(computer.get(), nullptr, IID_IShellFolder, folder.PutVoid()), S_OK);

  EXPECT_EQ(ChildNames(folder.Get(), SHCONTF_FOLDERS, SHGDN_FORPARSING),
            (std::vector<std::u16string>{u"C:\\", u"D:\\", u"E:\\"}));
  // A drive with a label shows it, as D: does with Data. Drives without one show a name for their
  // kind, such as CD Drive for E:.
  EXPECT_EQ(ChildNames(folder.Get(), SHCONTF_FOLDERS, SHGDN_INFOLDER),
            (std::vector<std::u16string>{u"Local Disk (C:)", u"Data (D:)", u"CD Drive (E:)"}));
  // The mask picks out one bit, since the drives carry other attributes that do not matter here.
  EXPECT_EQ(AttributesOf(u"E:\\") & SFGAO_REMOVABLE, SFGAO_REMOVABLE);
  EXPECT_EQ(AttributesOf(u"D:\\") & SFGAO_REMOVABLE, 0u);
}

TEST_F(ShellNamespaceTest, AFoldersChildrenAreTheDirectorysEntries) {
  auto data = FolderAt(u"C:\\data");
  std::set<std::u16string> onDisk;
  // The expected names are read from the disk itself, so the check still holds when the fixture's
  // files change.
  for (const auto& entry : std::filesystem::directory_iterator(Host("Data"))) {
    onDisk.insert(crt::Utf8ToUtf16(entry.path().filename().string()));
  }
  const auto listed = ChildNames(data.Get(), kEverything, SHGDN_INFOLDER);
  EXPECT_EQ(std::set<std::u16string>(listed.begin(), listed.end()), onDisk);
  // A set drops duplicates, so the sizes are compared too; an item listed twice would pass the
  // line above and fail here.
  EXPECT_EQ(listed.size(), onDisk.size());

  // Folders come with SHCONTF_FOLDERS, and so does the compressed folder, which is a file as well.
  const auto folders = ChildNames(data.Get(), SHCONTF_FOLDERS, SHGDN_INFOLDER);
  EXPECT_EQ(std::set<std::u16string>(folders.begin(), folders.end()),
            (std::set<std::u16string>{u"Empty", u"Music", u"archive.zip"}));
  // The zip file shows up in this list and in the folder list, so the two are not a clean split of
  // the children.
  const auto files = ChildNames(data.Get(), SHCONTF_NONFOLDERS, SHGDN_INFOLDER);
  EXPECT_EQ(std::set<std::u16string>(files.begin(), files.end()),
            (std::set<std::u16string>{u"notes.txt", u"archive.zip", u"Report.PDF"}));

  EXPECT_TRUE(ChildNames(FolderAt(u"C:\\Data\\Empty").Get(), kEverything, SHGDN_NORMAL).empty());
}

struct AttributeCase {
  const char16_t* name;
  SFGAOF expected;
};

class ShellNamespaceAttributeTest : public ShellNamespaceTest, public testing::WithParamInterface<AttributeCase> {};

// The whole attribute value is compared, so an extra bit fails the case just as a missing one
// does.
TEST_P(ShellNamespaceAttributeTest, ItemsHaveTheirHomeAttributes) {
  EXPECT_EQ(AttributesOf(GetParam().name), GetParam().expected) << crt::Utf16ToUtf8(GetParam().name);
}

// The cases differ in telling ways. Data has the subfolder bit because of Music, while Empty does
// not. The zip is a folder and a stream at once but no file-system ancestor. Computer is an
// ancestor of files without being part of the file system, and the other two desktop items are
// plain folders.
INSTANTIATE_TEST_SUITE_P(
    Items, ShellNamespaceAttributeTest,
    testing::Values(
        AttributeCase{u"C:\\Data\\notes.txt", SFGAO_FILESYSTEM | SFGAO_STREAM},
        AttributeCase{u"C:\\Data", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER},
        AttributeCase{u"C:\\Data\\Empty", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR},
        AttributeCase{u"C:\\Data\\archive.zip", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM},
        AttributeCase{u"C:\\", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER},
        AttributeCase{u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}",
                      SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR},
        AttributeCase{u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", SFGAO_FOLDER},
        AttributeCase{u"::{208D2C60-3AEA-1069-A2D7-08002B30309D}", SFGAO_FOLDER}));

TEST_F(ShellNamespaceTest, AttributesAreThoseAskedForAndCommonToAllItems) {
  auto data = FolderAt(u"C:\\Data");
  PIDLIST_RELATIVE text = nullptr;
  PIDLIST_RELATIVE music = nullptr;
  // ParseDisplayName takes a writable string, so a temporary copy is passed; it lives until the
  // end of the statement, which is long enough for the call.
  ASSERT_EQ(data->ParseDisplayName(nullptr, nullptr, std::u16string(u"notes.txt").data(), nullptr, &text, nullptr),
            S_OK);
  ASSERT_EQ(data->ParseDisplayName(nullptr, nullptr, std::u16string(u"MUSIC").data(), nullptr, &music, nullptr), S_OK);
  const OwnedList ownedText(text);
  const OwnedList ownedMusic(music);

  // The value goes in as the question and comes out as the answer. The text file is no folder and
  // both items are in the file system, so of the two bits asked for only SFGAO_FILESYSTEM is left.
  SFGAOF asked = SFGAO_FOLDER | SFGAO_FILESYSTEM;
  PCUITEMID_CHILD both[] = {text, music};
  ASSERT_EQ(data->GetAttributesOf(2, both, &asked), S_OK);
  EXPECT_EQ(asked, SFGAO_FILESYSTEM);
  // With a count of 1 only the text file at the front of the array is looked at, so Music no
  // longer takes the stream bit away.
  asked = SFGAO_STREAM;
  ASSERT_EQ(data->GetAttributesOf(1, both, &asked), S_OK);
  EXPECT_EQ(asked, SFGAO_STREAM);

  // Taking away the owner's write permission on the host is what makes the item read-only. The
  // item list was made before the change, so the answer must come from the file's current state.
  std::filesystem::permissions(Host("Data/notes.txt"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  asked = SFGAO_READONLY;
  ASSERT_EQ(data->GetAttributesOf(1, both, &asked), S_OK);
  EXPECT_EQ(asked, SFGAO_READONLY);
}

TEST_F(ShellNamespaceTest, NamesFollowTheShgdnFlags) {
  auto data = FolderAt(u"C:\\Data");
  PIDLIST_RELATIVE parsed = nullptr;
  // Parsed in capitals on purpose: the names below must come back as they are spelled on disk, not
  // as they were typed.
  ASSERT_EQ(data->ParseDisplayName(nullptr, nullptr, std::u16string(u"NOTES.TXT").data(), nullptr, &parsed, nullptr),
            S_OK);
  const OwnedList notes(parsed);
  EXPECT_EQ(NameOf(data.Get(), notes.get(), SHGDN_NORMAL), u"notes.txt");
  EXPECT_EQ(NameOf(data.Get(), notes.get(), SHGDN_INFOLDER), u"notes.txt");
  EXPECT_EQ(NameOf(data.Get(), notes.get(), SHGDN_FORPARSING), u"C:\\Data\\notes.txt");
  // With both flags the result is the name that parses within this folder, so the path in front is
  // dropped.
  EXPECT_EQ(NameOf(data.Get(), notes.get(), SHGDN_FORPARSING | SHGDN_INFOLDER), u"notes.txt");

  const OwnedList drive = Parse(u"c:\\");
  // This list reaches the drive through Computer, so it has more than one entry, and the desktop
  // still names the last one.
  EXPECT_EQ(NameOf(Desktop().Get(), drive.get(), SHGDN_NORMAL), u"Local Disk (C:)");
  EXPECT_EQ(NameOf(Desktop().Get(), drive.get(), SHGDN_FORPARSING), u"C:\\");
}

TEST_F(ShellNamespaceTest, NamesComeInTheStrretFormTheTestAsks) {
  // The two escaped bytes are the UTF-8 form of U+00FC. That letter lies outside ASCII, so a
  // careless narrow conversion would show in the comparisons below.
  Write("Data/M\xC3\xBCsic.txt");
  auto data = FolderAt(u"C:\\Data");
  PIDLIST_RELATIVE parsed = nullptr;
  ASSERT_EQ(
      data->ParseDisplayName(nullptr, nullptr, std::u16string(u"m\u00FCsic.txt").data(), nullptr, &parsed, nullptr),
      S_OK);
  const OwnedList item(parsed);

  // The form asked for and the form given are kept apart because they can differ. An offset can
  // only point at text stored in the item, and the item holds no full path, so a parsing name
  // asked for as an offset comes as STRRET_CSTR instead.
  struct FormCase {
    UINT asked;
    SHGDNF flags;
    UINT given;
    const char16_t* text;
  };
  const FormCase cases[] = {
      {STRRET_WSTR, SHGDN_INFOLDER, STRRET_WSTR, u"M\u00FCsic.txt"},
      {STRRET_OFFSET, SHGDN_INFOLDER, STRRET_OFFSET, u"M\u00FCsic.txt"},
      {STRRET_OFFSET, SHGDN_FORPARSING, STRRET_CSTR, u"C:\\Data\\M\u00FCsic.txt"},
      {STRRET_CSTR, SHGDN_INFOLDER, STRRET_CSTR, u"M\u00FCsic.txt"},
      {STRRET_CSTR, SHGDN_FORPARSING, STRRET_CSTR, u"C:\\Data\\M\u00FCsic.txt"},
  };
  for (const FormCase& form : cases) {
    // The setting holds for one round of the loop and is undone before the next case sets its own.
    const shell::ScopedNameForm asked(form.asked);
    STRRET name;
    ASSERT_EQ(data->GetDisplayNameOf(item.get(), form.flags, &name), S_OK);
    EXPECT_EQ(name.uType, form.given) << form.asked << " " << form.flags;
    WCHAR text[MAX_PATH] = {};
    // Whatever the form, the text must convert back to the same name, including the letter outside
    // ASCII.
    ASSERT_EQ(StrRetToBufW(&name, item.get(), text, MAX_PATH), S_OK);
    EXPECT_EQ(std::u16string(text), form.text);
  }

  {
    // The folder passes the unknown form on unchanged, and it is the conversion that must refuse
    // it.
    constexpr UINT kUnknownForm = 7;
    const shell::ScopedNameForm unknown(kUnknownForm);
    STRRET name;
    ASSERT_EQ(data->GetDisplayNameOf(item.get(), SHGDN_INFOLDER, &name), S_OK);
    EXPECT_EQ(name.uType, kUnknownForm);
    WCHAR text[MAX_PATH] = {};
    EXPECT_EQ(StrRetToBufW(&name, item.get(), text, MAX_PATH), E_INVALIDARG);
  }

  const shell::ScopedNameForm narrow(STRRET_CSTR);
  STRRET name;
  ASSERT_EQ(data->GetDisplayNameOf(item.get(), SHGDN_INFOLDER, &name), S_OK);
  // StrRetToStrW allocates the text itself, so the caller frees it with CoTaskMemFree.
  LPWSTR copy = nullptr;
  ASSERT_EQ(StrRetToStrW(&name, item.get(), &copy), S_OK);
  EXPECT_EQ(std::u16string(copy), u"M\u00FCsic.txt");
  CoTaskMemFree(copy);
}

TEST_F(ShellNamespaceTest, StrRetToBufCutsToTheBuffer) {
  STRRET name;
  name.uType = STRRET_CSTR;
  std::strcpy(name.cStr, "Computer");
  WCHAR text[5] = {};
  // Five units leave room for four characters and the terminator, so "Computer" becomes "Comp".
  // Unlike the module path query, cutting here still counts as success.
  EXPECT_EQ(StrRetToBufW(&name, nullptr, text, 5), S_OK);
  EXPECT_EQ(std::u16string(text), u"Comp");
  name.uType = STRRET_OFFSET;
  name.uOffset = 0;
  // The offset counts from the start of an item, so without an item there is no text to read and
  // the call fails.
  EXPECT_EQ(StrRetToBufW(&name, nullptr, text, 5), E_INVALIDARG);
}

TEST_F(ShellNamespaceTest, ItemListsAreBuiltTakenApartAndCompared) {
  // The path is typed in another case than on disk; the path read back below has the disk's
  // spelling.
  const OwnedList notes(ILCreateFromPathW(u"c:\\DATA\\Notes.txt"));
  ASSERT_TRUE(notes);
  WCHAR path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListW(notes.get(), path));
  EXPECT_EQ(std::u16string(path), u"C:\\Data\\notes.txt");

  // Computer, the drive, the folder and the file, each with its count, then the 2-byte terminator.
  UINT items = 0;
  UINT bytes = 0;
  // An entry begins with its own size in bytes, and a size of 0 marks the end. The size includes
  // the count itself, so the sum plus the 2-byte terminator is the whole list.
  for (PCUIDLIST_RELATIVE item = notes.get(); item->mkid.cb != 0; item = ILGetNext(item)) {
    ++items;
    bytes += item->mkid.cb;
  }
  EXPECT_EQ(items, 4u);
  EXPECT_EQ(ILGetSize(notes.get()), bytes + 2);

  const OwnedList folder(ILClone(notes.get()));
  const OwnedList last(ILClone(ILFindLastID(notes.get())));
  // Only the clone is shortened; notes stays whole because the comparisons below still need it.
  ASSERT_TRUE(ILRemoveLastID(folder.get()));
  ASSERT_TRUE(SHGetPathFromIDListW(folder.get(), path));
  EXPECT_EQ(std::u16string(path), u"C:\\Data");
  // Parent and last entry joined again must give the original list: same size, and equal by
  // ILIsEqual.
  const OwnedList combined(ILCombine(folder.get(), last.get()));
  EXPECT_EQ(ILGetSize(combined.get()), ILGetSize(notes.get()));
  EXPECT_TRUE(ILIsEqual(combined.get(), notes.get()));
  EXPECT_TRUE(ILIsEqual(combined.get(), OwnedList(ILCreateFromPathW(u"C:\\data\\NOTES.TXT")).get()));
  EXPECT_FALSE(ILIsEqual(folder.get(), notes.get()));

  const OwnedList desktop(ILClone(folder.get()));
  // Each call removes one entry and the loop stops when none is left. The next lines fix what an
  // empty list is: 2 bytes long, with nothing to remove and nothing after it.
  while (ILRemoveLastID(desktop.get())) {
  }
  EXPECT_EQ(ILGetSize(desktop.get()), 2u);
  EXPECT_FALSE(ILRemoveLastID(desktop.get()));
  EXPECT_EQ(ILFindLastID(desktop.get()), desktop.get());
  EXPECT_EQ(ILGetNext(desktop.get()), nullptr);
  EXPECT_EQ(ILGetSize(nullptr), 0u);
  EXPECT_EQ(ILClone(nullptr), nullptr);
  EXPECT_EQ(ILCombine(nullptr, nullptr), nullptr);

  // Lists are made only for what can be found: a missing file, a path below a file, an absent
  // drive, a relative path and an unknown class id each give null.
  EXPECT_EQ(ILCreateFromPathW(u"C:\\Data\\missing.txt"), nullptr);
  EXPECT_EQ(ILCreateFromPathW(u"C:\\Data\\notes.txt\\inside"), nullptr);
  EXPECT_EQ(ILCreateFromPathW(u"Q:\\"), nullptr);
  EXPECT_EQ(ILCreateFromPathW(u"relative\\path"), nullptr);
  EXPECT_EQ(ILCreateFromPathW(u"::{00000000-0000-0000-0000-000000000001}"), nullptr);

  const OwnedList panel(ILCreateFromPathW(u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}"));
  ASSERT_TRUE(panel);
  // The Control Panel has no path. The buffer still holds C:\Data from above, so the next line
  // shows that a failed call empties it.
  EXPECT_FALSE(SHGetPathFromIDListW(panel.get(), path));
  EXPECT_EQ(path[0], u'\0');
  ASSERT_TRUE(SHGetPathFromIDListW(desktop.get(), path));
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\user\\Desktop");
}

TEST_F(ShellNamespaceTest, SpecialFolderLocations) {
  // Returns the result with the owned list, so failing cases can be checked by code and nothing
  // leaks when the pair goes away.
  const auto location = [](int folder) {
    PIDLIST_ABSOLUTE list = nullptr;
    const HRESULT result = SHGetSpecialFolderLocation(nullptr, folder, &list);
    return std::make_pair(result, OwnedList(list));
  };
  // The desktop is the root of the namespace, so its list is the bare 2-byte terminator.
  EXPECT_EQ(ILGetSize(location(CSIDL_DESKTOP).second.get()), 2u);
  EXPECT_TRUE(ILIsEqual(location(CSIDL_DRIVES).second.get(), Parse(u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}").get()));
  EXPECT_TRUE(
      ILIsEqual(location(CSIDL_NETWORK).second.get(), Parse(u"::{208D2C60-3AEA-1069-A2D7-08002B30309D}").get()));
  EXPECT_TRUE(
      ILIsEqual(location(CSIDL_CONTROLS).second.get(), Parse(u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}").get()));

  // The documents folder is looked up on disk, so it fails until Make creates it and succeeds
  // right after.
  EXPECT_EQ(location(CSIDL_PERSONAL).first, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  Make("Users/user/Documents");
  const auto documents = location(CSIDL_PERSONAL);
  ASSERT_EQ(documents.first, S_OK);
  WCHAR path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListW(documents.second.get(), path));
  EXPECT_EQ(std::u16string(path), u"C:\\Users\\user\\Documents");
  EXPECT_EQ(location(0x7E).first, E_INVALIDARG);
}

TEST_F(ShellNamespaceTest, FoldersBindOnlyToWhatCanBeBrowsed) {
  auto desktop = Desktop();
  com::ComPtr<IShellFolder> folder;
  EXPECT_EQ(desktop->BindToObject(Parse(u"C:\\Data\\notes.txt").get(), nullptr, IID_IShellFolder, folder.PutVoid()),
            E_INVALIDARG);
  // The zip counts as a folder by its attributes but its contents cannot be browsed, so the code
  // differs from the one for a plain file.
  EXPECT_EQ(desktop->BindToObject(Parse(u"C:\\Data\\archive.zip").get(), nullptr, IID_IShellFolder, folder.PutVoid()),
            E_NOTIMPL);
  EXPECT_FALSE(folder);

  // The list is made while the folder exists and used after it is gone, so binding must check the
  // disk again rather than rely on the list.
  const OwnedList empty = Parse(u"C:\\Data\\Empty");
  std::filesystem::remove(Host("Data/Empty"));
  EXPECT_EQ(desktop->BindToObject(empty.get(), nullptr, IID_IShellFolder, folder.PutVoid()),
            HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));

  // An unreadable list: an entry with a count too small for its kind.
  const BYTE broken[] = {3, 0, 3, 0, 0};
  // The bytes read as a count of 3, one byte of content and the two-byte terminator, so the list
  // is well formed in its sizes and wrong only in its content.
  EXPECT_EQ(
      desktop->BindToObject(reinterpret_cast<PCUIDLIST_RELATIVE>(broken), nullptr, IID_IShellFolder, folder.PutVoid()),
      E_INVALIDARG);
  // A file-system entry straight under the desktop is nowhere in the namespace.
  auto data = FolderAt(u"C:\\Data");
  PIDLIST_RELATIVE music = nullptr;
  ASSERT_EQ(data->ParseDisplayName(nullptr, nullptr, std::u16string(u"Music").data(), nullptr, &music, nullptr), S_OK);
  const OwnedList ownedMusic(music);
  // The same entry is valid inside Data, as the bind for icons below shows; only the starting
  // folder is wrong here.
  EXPECT_EQ(desktop->BindToObject(music, nullptr, IID_IShellFolder, folder.PutVoid()), E_INVALIDARG);

  com::ComPtr<IShellIcon> icons;
  ASSERT_EQ(data->BindToObject(music, nullptr, IID_IShellIcon, icons.PutVoid()), S_OK);
  EXPECT_TRUE(icons);
}

TEST_F(ShellNamespaceTest, AnUnreadableFolderBindsButListsNothing) {
  // The path is given in lower case while the folder is opened as C:\Data\Music, so the match must
  // ignore case.
  const shell::ScopedUnreadableFolder unreadable(u"c:\\data\\music");
  auto music = FolderAt(u"C:\\Data\\Music");
  com::ComPtr<IEnumIDList> items;
  // Binding succeeds and the refusal comes only when the contents are asked for; the enumerator
  // pointer must then stay empty.
  EXPECT_EQ(music->EnumObjects(nullptr, kEverything, items.Put()), E_ACCESSDENIED);
  EXPECT_FALSE(items);
  // Music does contain Live, but that cannot be seen now, so the bit is off. Data keeps its bit,
  // since its own listing is still readable.
  EXPECT_EQ(AttributesOf(u"C:\\Data\\Music") & SFGAO_HASSUBFOLDER, 0u);
  EXPECT_EQ(AttributesOf(u"C:\\Data") & SFGAO_HASSUBFOLDER, SFGAO_HASSUBFOLDER);
}

TEST_F(ShellNamespaceTest, CompareIdsOrdersFoldersBeforeFilesByName) {
  auto data = FolderAt(u"C:\\Data");
  const auto parse = [&](const char16_t* name) {
    PIDLIST_RELATIVE list = nullptr;
    EXPECT_EQ(data->ParseDisplayName(nullptr, nullptr, std::u16string(name).data(), nullptr, &list, nullptr), S_OK);
    return OwnedList(list);
  };
  const auto order = [&](const OwnedList& first, const OwnedList& second) {
    const HRESULT result = data->CompareIDs(0, first.get(), second.get());
    EXPECT_TRUE(SUCCEEDED(result));
    // CompareIDs puts the order into the low 16 bits of a successful result. They are read as a
    // signed number, so 0xFFFF becomes -1, and the high bits are cut off first.
    return static_cast<short>(static_cast<USHORT>(result & 0xFFFF));
  };
  const OwnedList music = parse(u"Music");
  const OwnedList empty = parse(u"Empty");
  const OwnedList notes = parse(u"notes.txt");
  const OwnedList report = parse(u"Report.PDF");
  // A list of two entries, used to check comparisons that go deeper than one level.
  const OwnedList live = parse(u"Music\\Live");
  EXPECT_EQ(order(empty, music), -1);
  EXPECT_EQ(order(music, empty), 1);
  EXPECT_EQ(order(music, notes), -1);
  EXPECT_EQ(order(notes, report), -1);
  EXPECT_EQ(order(notes, notes), 0);
  // The first entries are equal and Music ends there, so the shorter list, the parent, comes
  // first.
  EXPECT_EQ(order(music, live), -1);
  // Decided by the first entry alone: Music is a folder and notes.txt is a file.
  EXPECT_EQ(order(live, notes), -1);

  const auto sorted = ChildNames(data.Get(), kEverything, SHGDN_INFOLDER);
  std::vector<OwnedList> children = Children(data.Get(), kEverything);
  // The comparison must give a consistent order for sorting to work. In the result the zip stands
  // among the files, though it is also listed as a folder.
  std::stable_sort(children.begin(), children.end(),
                   [&](const OwnedList& first, const OwnedList& second) { return order(first, second) < 0; });
  std::vector<std::u16string> names;
  for (const OwnedList& child : children) {
    names.push_back(NameOf(data.Get(), child.get(), SHGDN_INFOLDER));
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Empty", u"Music", u"archive.zip", u"notes.txt", u"Report.PDF"}));
}

TEST_F(ShellNamespaceTest, EnumeratorsHandOutSkipAndCopy) {
  com::ComPtr<IEnumIDList> items;
  ASSERT_EQ(Desktop()->EnumObjects(nullptr, SHCONTF_FOLDERS, items.Put()), S_OK);
  PITEMID_CHILD lists[4] = {};
  ULONG fetched = 0;
  // The count may be left out only when a single item is asked for; with two, the caller could not
  // tell how many arrived.
  EXPECT_EQ(items->Next(2, lists, nullptr), E_INVALIDARG);
  EXPECT_EQ(items->Skip(1), S_OK);
  com::ComPtr<IEnumIDList> copy;
  // Copied after one of the three items was skipped, so the copy should start with two left.
  ASSERT_EQ(items->Clone(copy.Put()), S_OK);
  // Four are asked for and two are left, so the call hands out those two and answers S_FALSE; the
  // caller frees the lists it was given.
  EXPECT_EQ(items->Next(4, lists, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  for (ULONG at = 0; at < fetched; ++at) {
    ILFree(lists[at]);
  }
  // With two items left a skip of three falls short. Had the copy started from the beginning,
  // three items would have been enough and the answer S_OK.
  EXPECT_EQ(copy->Skip(3), S_FALSE);
  EXPECT_EQ(copy->Next(1, lists, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(copy->Reset(), S_OK);
  EXPECT_EQ(copy->Next(1, lists, nullptr), S_OK);
  // After the reset the copy starts from the first desktop item, Computer, even though it was
  // cloned behind it.
  OwnedList first(lists[0]);
  EXPECT_TRUE(ILIsEqual(first.get(), Parse(u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}").get()));
}

TEST_F(ShellNamespaceTest, FileInfoGivesIndexesInTheSharedSystemImageList) {
  // With SHGFI_SYSICONINDEX the return value is the image list itself and the index comes in the
  // record, so both are returned as a pair.
  const auto indexOf = [](const char16_t* path, UINT flags, DWORD attributes = 0) {
    SHFILEINFOW info;
    const DWORD_PTR list = SHGetFileInfoW(path, attributes, &info, sizeof info, SHGFI_SYSICONINDEX | flags);
    EXPECT_NE(list, 0u) << crt::Utf16ToUtf8(path);
    return std::make_pair(info.iIcon, reinterpret_cast<HIMAGELIST>(list));
  };
  const auto folder = indexOf(u"C:\\Data", SHGFI_SMALLICON);
  const auto open = indexOf(u"C:\\Data", SHGFI_SMALLICON | SHGFI_OPENICON);
  const auto text = indexOf(u"C:\\Data\\notes.txt", SHGFI_SMALLICON);
  EXPECT_NE(folder.first, open.first);
  EXPECT_NE(folder.first, text.first);
  EXPECT_NE(open.first, text.first);
  // Only folders have a separate open picture; for a file the open flag changes nothing.
  EXPECT_EQ(indexOf(u"C:\\Data\\notes.txt", SHGFI_SMALLICON | SHGFI_OPENICON).first, text.first);
  // With SHGFI_USEFILEATTRIBUTES the name and the attributes passed in decide, so paths that do
  // not exist still get the picture of their kind, and the extension matches without case.
  EXPECT_EQ(indexOf(u"anything.TXT", SHGFI_USEFILEATTRIBUTES, FILE_ATTRIBUTE_NORMAL).first, text.first);
  EXPECT_EQ(indexOf(u"C:\\nowhere", SHGFI_USEFILEATTRIBUTES, FILE_ATTRIBUTE_DIRECTORY).first, folder.first);
  EXPECT_NE(indexOf(u"C:\\Data\\Report.PDF", SHGFI_SMALLICON).first, text.first);

  // One list for the whole process, small and large with the same indexes.
  EXPECT_EQ(folder.second, text.second);
  const auto large = indexOf(u"C:\\Data", SHGFI_LARGEICON);
  EXPECT_EQ(large.first, folder.first);
  // The two sizes are separate lists, 16 and 32 pixels wide, but an index found in one is good for
  // the other.
  EXPECT_NE(large.second, folder.second);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(folder.second, &width, &height));
  EXPECT_EQ(width, 16);
  ASSERT_TRUE(ImageList_GetIconSize(large.second, &width, &height));
  EXPECT_EQ(width, 32);
  // Indexes start at 0, so the count must be greater than any index handed out.
  EXPECT_GT(ImageList_GetImageCount(folder.second), text.first);

  // The folder objects' icon interface agrees, and so does the desktop's own item list.
  auto data = FolderAt(u"C:\\Data");
  com::ComPtr<IShellIcon> icons;
  ASSERT_EQ(data->QueryInterface(IID_IShellIcon, icons.PutVoid()), S_OK);
  PIDLIST_RELATIVE notes = nullptr;
  ASSERT_EQ(data->ParseDisplayName(nullptr, nullptr, std::u16string(u"notes.txt").data(), nullptr, &notes, nullptr),
            S_OK);
  const OwnedList ownedNotes(notes);
  int index = -1;
  ASSERT_EQ(icons->GetIconOf(notes, 0, &index), S_OK);
  EXPECT_EQ(index, text.first);
  PIDLIST_ABSOLUTE desktopList = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktopList), S_OK);
  const OwnedList desktop(desktopList);
  SHFILEINFOW info;
  // With SHGFI_PIDL the first argument is an item list and not a string, which is why it is cast.
  // The small icon list returned must be the same one the paths gave.
  EXPECT_EQ(SHGetFileInfoW(reinterpret_cast<LPCWSTR>(desktop.get()), 0, &info, sizeof info,
                           SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON),
            reinterpret_cast<DWORD_PTR>(folder.second));
}

TEST_F(ShellNamespaceTest, FileInfoDescribesAnItem) {
  SHFILEINFOW info;
  const UINT all = SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_ATTRIBUTES;
  // No image list index is asked for, so the answer is just 1 for success. The icon in the record
  // is the caller's and has to be destroyed.
  ASSERT_EQ(SHGetFileInfoW(u"c:\\data\\ARCHIVE.zip", 0, &info, sizeof info, all), 1u);
  ASSERT_NE(info.hIcon, nullptr);
  EXPECT_TRUE(DestroyIcon(info.hIcon));
  EXPECT_EQ(std::u16string(info.szDisplayName), u"archive.zip");
  EXPECT_EQ(std::u16string(info.szTypeName), u"Compressed (zipped) Folder");
  EXPECT_EQ(info.dwAttributes, SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM);

  // A known extension has its own type name, while .PDF gets one built from the extension.
  // Folders, drives and virtual items are named by their kind.
  const std::pair<const char16_t*, const char16_t*> types[] = {
      {u"C:\\Data", u"File folder"},
      {u"C:\\Data\\notes.txt", u"Text Document"},
      {u"C:\\Data\\Report.PDF", u"PDF File"},
      {u"C:\\", u"Local Disk"},
      {u"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", u"System Folder"},
  };
  for (const auto& [path, type] : types) {
    ASSERT_EQ(SHGetFileInfoW(path, 0, &info, sizeof info, SHGFI_TYPENAME), 1u);
    EXPECT_EQ(std::u16string(info.szTypeName), type);
  }

  ASSERT_EQ(SHGetFileInfoW(u"C:\\nowhere\\x.txt", FILE_ATTRIBUTE_READONLY, &info, sizeof info,
                           SHGFI_USEFILEATTRIBUTES | SHGFI_ATTRIBUTES | SHGFI_DISPLAYNAME),
            1u);
  // The file does not exist, so the read-only bit can only come from the attributes passed in, and
  // the display name from the last part of the path.
  EXPECT_EQ(info.dwAttributes, SFGAO_FILESYSTEM | SFGAO_STREAM | SFGAO_READONLY);
  EXPECT_EQ(std::u16string(info.szDisplayName), u"x.txt");

  // Without SHGFI_USEFILEATTRIBUTES the item must exist, and a call that asks for a type name
  // needs a record to put it in; both failures answer 0.
  EXPECT_EQ(SHGetFileInfoW(u"C:\\Data\\missing.txt", 0, &info, sizeof info, SHGFI_TYPENAME), 0u);
  EXPECT_EQ(SHGetFileInfoW(u"C:\\Data", 0, nullptr, 0, SHGFI_TYPENAME), 0u);
}

}  // namespace
