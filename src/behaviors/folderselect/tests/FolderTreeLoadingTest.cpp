// Filling the tree from the shell: the desktop with its first level, Computer with its drives, one more
// level per first expansion, compressed folders only with files, unreadable folders empty, names in a form
// that cannot be read, and WOW64 redirection off while the Windows drive is listed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FolderTreeTesting.h"
#include "behaviors/folderselect/ITreeNode.h"
#include "shell/Shell.h"
#include "suite/common/DepFiles.h"
#include "win32/WindowStyles.h"

namespace {

using foldertest::DisplayedChildren;
using foldertest::FindItem;
using foldertest::Reveal;

// TVS_LINESATROOT together with TVS_HASBUTTONS gives the root item an expand button too.
constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;

// Every test calls Open itself instead of relying on SetUp, so a test can first change how the
// shell answers, as the unreadable folder test does. Whatever the tree loads while it is being
// filled then already sees that change.
class FolderTreeLoading : public testing::Test {
 protected:
  void Open(std::u16string text, bool allowFiles) {
    // The tree is a child window, so its parent has to exist before Create is called. InitTree
    // comes last because it inserts items into the finished control.
    parent_.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr);
    tree_.Create(kTreeStyle, CRect(0, 0, 400, 600), &parent_, 4011);
    tree_.InitTree(text, allowFiles);
  }

  void TearDown() override {
    // The child goes before its parent, and both go while machine_ still holds the drives and the
    // language module.
    tree_.DestroyWindow();
    parent_.DestroyWindow();
  }

  // Declared first, so it is built before the windows and destroyed after them. Moving it below
  // tree_ would take the drives away while the tree object still exists.
  foldertest::FolderMachine machine_;
  CWnd parent_;
  CFoldersSelectionTreeCtrl tree_;
};

TEST_F(FolderTreeLoading, TheDesktopShowsItsFirstLevelAndComputerItsDrives) {
  Open(u"", false);
  const HTREEITEM top = tree_.GetRootItem();
  EXPECT_EQ(std::u16string(tree_.GetItemText(top).GetString()), u"Desktop");
  EXPECT_EQ(tree_.GetCheckState(top), kNoCheckState) << "the desktop has no box";
  EXPECT_EQ(DisplayedChildren(tree_, top), u"Computer,Network,Control Panel");
  ASSERT_NE(tree_.ComputerItem(), nullptr);
  EXPECT_EQ(std::u16string(tree_.GetItemText(tree_.ComputerItem()).GetString()), u"Computer");
  EXPECT_EQ(tree_.GetCheckState(tree_.ComputerItem()), kUnchecked);
  // Nothing in the test expands Computer, so the expanded state must come from InitTree.
  EXPECT_NE(tree_.GetItemState(tree_.ComputerItem(), TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
  const HTREEITEM drive = FindItem(tree_, u"D:\\");
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(tree_.GetCheckState(drive), kUnchecked);
  EXPECT_EQ(tree_.GetChildItem(drive), nullptr) << "a drive's folders wait for its expansion";
  // Network and Control Panel are reached as siblings, which relies on the order checked by
  // DisplayedChildren above.
  const HTREEITEM network = tree_.GetNextSiblingItem(tree_.ComputerItem());
  EXPECT_TRUE(tree_.NodeOf(network)->IsNetwork());
  // The network item counts as being under the network itself, not just the items below it.
  EXPECT_TRUE(tree_.NodeOf(network)->IsUnderNetwork());
  EXPECT_FALSE(tree_.NodeOf(tree_.ComputerItem())->IsNetwork());
  EXPECT_FALSE(tree_.NodeOf(drive)->IsUnderNetwork());
  const HTREEITEM controlPanel = tree_.GetNextSiblingItem(network);
  // An item that cannot be chosen has a check state of its own, distinct from the desktop, which
  // has no box, and from an unchecked box.
  EXPECT_EQ(tree_.GetCheckState(controlPanel), kNotSelectable);
}

TEST_F(FolderTreeLoading, AFolderLoadsItsChildrenOnceOnItsFirstExpansion) {
  Open(u"", false);
  const HTREEITEM data = Reveal(tree_, u"D:\\Data");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(tree_.GetChildItem(data), nullptr);
  ITreeNode* node = tree_.NodeOf(data);
  EXPECT_EQ(node->GetChildCount(), 0u);

  tree_.Expand(data, TVE_EXPAND);
  EXPECT_EQ(DisplayedChildren(tree_, data), u"Docs,Music,Video") << "folders only; the .zip is skipped";
  ITreeNode* music = node->GetChild(1);
  EXPECT_EQ(music->GetDisplayName(), u"Music");
  EXPECT_EQ(music->GetChildCount(), 0u) << "one level at a time";

  tree_.Expand(data, TVE_COLLAPSE);
  tree_.Expand(data, TVE_EXPAND);
  // Comparing the pointers, not the names, shows that the same node object survived the collapse.
  // A reload would show the same names.
  EXPECT_EQ(node->GetChild(1), music) << "not loaded again";
  EXPECT_EQ(DisplayedChildren(tree_, data), u"Docs,Music,Video");
}

TEST_F(FolderTreeLoading, WithFilesTheFilesAndTheCompressedFolderAreShown) {
  Open(u"", true);
  const HTREEITEM data = Reveal(tree_, u"D:\\Data");
  tree_.Expand(data, TVE_EXPAND);
  EXPECT_EQ(DisplayedChildren(tree_, data), u"Docs,Music,Video,archive.zip,notes.txt");
  const HTREEITEM archive = FindItem(tree_, u"D:\\Data\\archive.zip");
  ASSERT_NE(archive, nullptr);
  EXPECT_FALSE(tree_.NodeOf(archive)->HasChildren()) << "a compressed folder is not browsed";
  EXPECT_FALSE(tree_.NodeOf(archive)->IsFolderLike());
}

TEST_F(FolderTreeLoading, AnUnreadableFolderShowsNoChildren) {
  // In force before the tree is filled and until the test ends, so it also covers the expansion of
  // D:\Locked.
  const shell::ScopedUnreadableFolder locked(u"D:\\Locked");
  Open(u"", false);
  const HTREEITEM folder = Reveal(tree_, u"D:\\Locked");
  ASSERT_NE(folder, nullptr);
  tree_.Expand(folder, TVE_EXPAND);
  // The folder does hold a subfolder, Inside, so the empty result comes from the failed read and
  // not from an empty directory.
  EXPECT_EQ(tree_.GetChildItem(folder), nullptr);
  EXPECT_EQ(tree_.NodeOf(folder)->GetChildCount(), 0u);
}

TEST_F(FolderTreeLoading, ANameInAnotherFormGivesAnEmptyNameAndTheErrorText) {
  Open(u"", false);
  const HTREEITEM drive = Reveal(tree_, u"D:\\");
  {
    const shell::ScopedNameForm unknown(7);
    tree_.Expand(drive, TVE_EXPAND);
  }
  // A child whose name cannot be read is still inserted. It carries the error text in its node and
  // cannot be selected.
  const ITreeNode* child = tree_.NodeOf(tree_.GetChildItem(drive));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetDisplayName(), u"");
  EXPECT_EQ(child->GetPath(), u"");
  EXPECT_EQ(child->GetErrorText(), u"Cannot parse STRRET");
  EXPECT_EQ(tree_.GetCheckState(tree_.GetChildItem(drive)), kNotSelectable);
}

TEST_F(FolderTreeLoading, RedirectionIsOffOnlyWhileTheWindowsDriveIsListed) {
  Open(u"", false);
  const HTREEITEM system = Reveal(tree_, u"C:\\");
  const HTREEITEM data = Reveal(tree_, u"D:\\");
  // Cleared after both Reveal calls, since filling the tree and expanding Computer may have
  // recorded calls of their own.
  dep_testing::ClearWow64RedirectionCalls();
  tree_.Expand(data, TVE_EXPAND);
  EXPECT_TRUE(dep_testing::Wow64RedirectionCalls().empty());
  tree_.Expand(system, TVE_EXPAND);
  // FALSE switches redirection off and TRUE switches it on again, so one pair means one listing
  // with the state restored afterwards.
  EXPECT_EQ(dep_testing::Wow64RedirectionCalls(), (std::vector<BOOL>{FALSE, TRUE}));
  EXPECT_NE(FindItem(tree_, u"C:\\Windows"), nullptr);
  dep_testing::ClearWow64RedirectionCalls();
}

TEST_F(FolderTreeLoading, NodesAreFoundByPathLoadingTheLevelsOnTheWay) {
  Open(u"", false);
  ITreeNode* computer = tree_.NodeOf(tree_.ComputerItem());
  // No item was expanded by the test, so FindByPath has to load D:\, Data and Music itself. The
  // path also differs in case and ends in a backslash, and neither may prevent the match.
  ITreeNode* live = computer->FindByPath(u"d:\\DATA\\Music\\Live\\", 1);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->GetPath(), u"D:\\Data\\Music\\Live");
  // FindChildByPath answers the direct child that leads to the path, here the drive, and not the
  // node of the path itself.
  EXPECT_EQ(computer->FindByPath(u"D:\\", 1), computer->FindChildByPath(u"D:\\Data", 1));
  EXPECT_EQ(computer->FindByPath(u"D:\\Data\\Nothing", 1), nullptr);
  // D:\Dat is a textual prefix of D:\Data, so this fails if names are compared by their beginning
  // instead of as whole components.
  EXPECT_EQ(computer->FindByPath(u"D:\\Dat", 1), nullptr);
}

TEST_F(FolderTreeLoading, OpeningStartsAFileButNotAFolder) {
  Open(u"", true);
  ITreeNode* data = tree_.NodeOf(tree_.ComputerItem())->FindByPath(u"D:\\Data", 1);
  ASSERT_NE(data, nullptr);
  shell::ClearRecordedShellExecutes();
  // The second argument is 3 here and 1 when Computer is asked; Data lies two levels below
  // Computer.
  data->FindByPath(u"D:\\Data\\notes.txt", 3)->Open();
  data->Open();
  const auto calls = shell::RecordedShellExecutes();
  // Both Open calls have run by now, so a count of one shows that the folder started nothing. It
  // also guards the access to calls[0].
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, u"D:\\Data\\notes.txt");
  EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
  shell::ClearRecordedShellExecutes();
}

}  // namespace
