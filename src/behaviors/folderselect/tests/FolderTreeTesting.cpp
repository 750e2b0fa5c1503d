/*
 * Builds the disk contents and resources the folder tree tests run against, and drives the tree
 * control the way a user would. FolderMachine writes the folders and files under a temporary
 * prefix, then loads the language module from there, so it has to exist before a tree is filled.
 * The lookup helpers walk the items already inserted and compare their nodes' paths, while Reveal
 * alternates such a lookup with an expansion to load the next level. Clicks and key presses are
 * sent as window messages, so their effect has taken place when the helper returns.
 */
#include "FolderTreeTesting.h"

#include <fstream>

#include <gtest/gtest.h>

#include "comctl/CommCtrl.h"
#include "crt/CaseFold.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"

namespace foldertest {

namespace {

constexpr char kProgramFolder[] = "Program Files/ZEMRO Software/Zemro";

void Make(const std::filesystem::path& folder) { std::filesystem::create_directories(folder); }

// The stream is a temporary, so the file is written and closed by the end of the statement. The
// content is a single letter, so archive.zip is a compressed folder by its name alone.
void Write(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

// Searches depth first: an item's whole subtree comes before its next sibling, and the first match
// wins. It never expands anything, so a folder that is not loaded yet is not found.
HTREEITEM FindAmong(const CFoldersSelectionTreeCtrl& tree, HTREEITEM first, const std::u16string& path) {
  for (HTREEITEM child = first; child != nullptr; child = tree.GetNextSiblingItem(child)) {
    if (crt::EqualsIgnoreAsciiCase(tree.PathOf(child), path)) {
      return child;
    }
    if (const HTREEITEM found = FindAmong(tree, tree.GetChildItem(child), path)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

FolderMachine::FolderMachine() : dataDrive_(u'D', fs::DriveInfo{}) {
  Make(Host('d', "Data/Docs"));
  Make(Host('d', "Data/Music/Live"));
  Make(Host('d', "Data/Video"));
  Make(Host('d', "Locked/Inside"));
  Write(Host('d', "Data/notes.txt"));
  Write(Host('d', "Data/archive.zip"));
  Make(Host('c', "Windows"));
  const std::filesystem::path program = Host('c', kProgramFolder);
  Make(program / "1033");
  // copy_file throws when the target exists or the source is missing, so a broken setup fails here
  // and not later in a test.
  std::filesystem::copy_file(ZM_PROGRAM_MODULE, program / "zemroui.exe");
  std::filesystem::copy_file(ZM_LANGUAGE_MODULE, program / "1033" / "UILangRes.dll");
  InitCommonControls();
  // Loads the copy made above through its Windows path, so it has to follow the copying. Zero
  // means success.
  EXPECT_EQ(htmlui::ResourceModules().language.Load(u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll"),
            0u);
}

FolderMachine::~FolderMachine() {
  // The destructor's body runs before prefix_ is destroyed, so the module is released while its
  // file is still there. Messages left over are dropped so that they do not reach the next test.
  htmlui::ResourceModules().language.Free();
  win32::testing::DiscardPending();
}

std::filesystem::path FolderMachine::Host(char drive, const std::string& relative) const {
  return prefix_.Root() / (std::string("drive_") + drive) / relative;
}

HTREEITEM FindItem(const CFoldersSelectionTreeCtrl& tree, const std::u16string& path) {
  return FindAmong(tree, tree.GetRootItem(), path);
}

HTREEITEM Reveal(CFoldersSelectionTreeCtrl& tree, const std::u16string& path) {
  tree.Expand(tree.ComputerItem(), TVE_EXPAND);
  // The backslash after the drive is kept because the drive's own path is D:\, while the folders
  // below have none at the end. For D:\Data\Music the lookups are D:\, then D:\Data, then the
  // whole path. The path must therefore contain the drive's backslash.
  size_t end = path.find(u'\\') + 1;
  HTREEITEM item = nullptr;
  while (true) {
    item = FindItem(tree, path.substr(0, end == std::u16string::npos ? path.size() : end));
    // The path's own item is returned unexpanded, so a test can watch its first expansion. A
    // missing level ends the search with null.
    if (item == nullptr || end >= path.size() || end == std::u16string::npos) {
      return item;
    }
    tree.Expand(item, TVE_EXPAND);
    end = path.find(u'\\', end + 1);
  }
}

void ClickBox(CFoldersSelectionTreeCtrl& tree, HTREEITEM item) {
  RECT label;
  ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
  const int y = (label.top + label.bottom) / 2;
  // The box lies somewhere left of the label, at a distance that depends on the item's depth, so
  // the hit test is tried pixel by pixel at the label's middle height. The item has to be
  // displayed, or GetItemRect fails.
  for (int x = 0; x < label.left; ++x) {
    UINT where = 0;
    if (tree.HitTest(CPoint(x, y), &where) == item && (where & TVHT_ONITEMSTATEICON) != 0) {
      tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
      tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
      return;
    }
  }
  ADD_FAILURE() << "the item shows no check box";
}

void PressSpaceOn(CFoldersSelectionTreeCtrl& tree, HTREEITEM item) {
  // The tree applies keys to its selected item, so the selection has to come first.
  tree.SelectItem(item);
  tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  tree.SendMessage(WM_KEYUP, VK_SPACE, 0);
}

// Lists one level, in the order of the tree, joined by commas without spaces. An item without
// children gives an empty string.
std::u16string DisplayedChildren(const CFoldersSelectionTreeCtrl& tree, HTREEITEM item) {
  std::u16string names;
  for (HTREEITEM child = tree.GetChildItem(item); child != nullptr; child = tree.GetNextSiblingItem(child)) {
    names += (names.empty() ? u"" : u",") + std::u16string(tree.GetItemText(child).GetString());
  }
  return names;
}

}  // namespace foldertest
