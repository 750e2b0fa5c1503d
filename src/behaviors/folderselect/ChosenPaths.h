#pragma once

// The chosen paths of the folder dialog: path texts in the order they were chosen, compared without case.
// The check boxes of the tree are a view of this set; its text form is every path in double quotes with
// ";" between them.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

// The tree's check states: the state image index of an item.
enum CheckState : UINT {
  kNoCheckState = 0,
  kChecked = 1,
  kPartlyChecked = 2,
  kUnchecked = 3,
  kNotSelectable = 4,
  // SetCheckState only: 1 becomes 3, 2 and 3 become 1.
  kToggleCheck = 5,
};

class ChosenPaths {
 public:
  void Add(const std::u16string& path);
  void Remove(const std::u16string& path);
  bool Contains(const std::u16string& path) const;
  // Removes every entry under the path; the path itself stays.
  void RemoveDescendants(const std::u16string& path);
  bool HasChosenAncestor(const std::u16string& path) const;
  CheckState GetPathState(const std::u16string& path) const;
  // Drops the entries no caller can use (shell items, paths under another entry) and answers the text.
  const std::u16string& BuildText();
  // Takes the text's quoted spans as the new set. A text without any quote is one path, and the caller's
  // text gains the quotes. Spans that are not folders (files too, unless allowed) are dropped and, when
  // `rejected` is given, listed there each followed by ";".
  void Parse(std::u16string& text, bool allowFiles, std::u16string* rejected);

  const std::vector<std::u16string>& Entries() const { return entries_; }
  const std::u16string& LastBuiltText() const { return lastBuiltText_; }

 private:
  // The first entry equal to the path or to the path without its trailing backslash.
  std::vector<std::u16string>::const_iterator Find(const std::u16string& path) const;
  void AddSpan(const std::u16string& span, bool allowFiles, std::u16string* rejected);

  std::vector<std::u16string> entries_;
  std::u16string lastBuiltText_;
};

// Whether `path` lies under `folder`: it begins with the folder followed by a backslash, and goes on.
bool IsPathUnder(const std::u16string& path, const std::u16string& folder);
// Shell items without a file-system path ("::{...}" and the like) are never chosen.
bool IsShellItemPath(const std::u16string& path);
