/*
 * Keeps the process-wide overrides that scoped objects set on construction and take back on
 * destruction, and that the namespace queries as it works. Folder marks and the requested name
 * form share one mutex-guarded state, while a test drive is backed by a directory on disk.
 */
#include "NamespaceHooks.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "machine/NameFold.h"
#include "machine/Prefix.h"
#include "machine/WindowsPath.h"
#include "shell/NamespaceTesting.h"
#include "shell/ShellFolder.h"

namespace {

struct HookState {
  std::mutex lock;
  std::multiset<std::u16string> unreadable;
  UINT nameForm = STRRET_WSTR;
};

HookState& State() {
  static HookState state;
  return state;
}

// Normalises, then folds, so different spellings of one folder share a key; a path that cannot be
// normalised is folded as it stands.
std::u16string FoldedFolder(std::u16string_view path) {
  std::u16string normalized;
  if (machine::NormalizeWindowsPath(path, normalized) != 0) {
    normalized = path;
  }
  return machine::FoldName(normalized);
}

}  // namespace

namespace shell {

bool IsUnreadableFolder(std::u16string_view path) {
  const std::u16string folded = machine::FoldName(path);
  std::lock_guard guard(State().lock);
  return State().unreadable.contains(folded);
}

UINT RequestedNameForm() {
  std::lock_guard guard(State().lock);
  return State().nameForm;
}

ScopedTestDrive::ScopedTestDrive(char16_t letter, fs::DriveInfo info)
    : letter_(letter), info_(letter, std::move(info)) {
  std::error_code error;
  // True only if the directory was created here, so the destructor leaves one that already existed
  // alone.
  made_ = std::filesystem::create_directories(machine::DriveFolder(static_cast<char>(letter_)), error);
}

ScopedTestDrive::~ScopedTestDrive() {
  if (made_) {
    std::error_code error;
    std::filesystem::remove_all(machine::DriveFolder(static_cast<char>(letter_)), error);
  }
}

ScopedUnreadableFolder::ScopedUnreadableFolder(std::u16string path) : folded_(FoldedFolder(path)) {
  std::lock_guard guard(State().lock);
  State().unreadable.insert(folded_);
}

ScopedUnreadableFolder::~ScopedUnreadableFolder() {
  std::lock_guard guard(State().lock);
  // Erasing by iterator drops one entry. With two guards on a folder, it stays unreadable until
  // both are gone; erasing by key would drop both.
  State().unreadable.erase(State().unreadable.find(folded_));
}

ScopedNameForm::ScopedNameForm(UINT form) {
  std::lock_guard guard(State().lock);
  previous_ = std::exchange(State().nameForm, form);
}

ScopedNameForm::~ScopedNameForm() {
  std::lock_guard guard(State().lock);
  State().nameForm = previous_;
}

}  // namespace shell
