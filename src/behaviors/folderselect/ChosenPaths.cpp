/*
 * Keeps the chosen paths as a list and converts it to and from one quoted text. A chosen folder
 * stands for everything below it, so a path's check state follows from its own entry, from an
 * entry above it or from entries below it. Parse replaces the list and BuildText reduces it to its
 * topmost file system paths. Comparisons ignore ASCII case.
 */
#include "behaviors/folderselect/ChosenPaths.h"

#include <algorithm>
#include <string_view>

#include "crt/CaseFold.h"
#include "shell/PathQueries.h"
#include "suite/common/DepFiles.h"

namespace {

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view head) {
  return text.size() >= head.size() && crt::EqualsIgnoreAsciiCase(text.substr(0, head.size()), head);
}

std::u16string_view WithoutTrailingBackslash(std::u16string_view path) {
  return path.ends_with(u'\\') ? path.substr(0, path.size() - 1) : path;
}

std::u16string Trimmed(std::u16string_view text) {
  constexpr std::u16string_view kSpaces = u" \t\r\n";
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::u16string_view::npos) {
    return {};
  }
  return std::u16string(text.substr(first, text.find_last_not_of(kSpaces) - first + 1));
}

// Redirection stays off for the whole parse, so a system folder is seen as the 64-bit program sees it.
class Wow64RedirectionOff {
 public:
  Wow64RedirectionOff() : previous_(dep_fsEnableWow64FsRedirection(FALSE)) {}
  // Restores the earlier setting on whichever return ends the scope.
  ~Wow64RedirectionOff() { dep_fsEnableWow64FsRedirection(previous_); }
  Wow64RedirectionOff(const Wow64RedirectionOff&) = delete;
  Wow64RedirectionOff& operator=(const Wow64RedirectionOff&) = delete;

 private:
  BOOL previous_;
};

}  // namespace

bool IsPathUnder(const std::u16string& path, const std::u16string& folder) {
  // The separator keeps "C:\Database" from counting as under "C:\Data".
  const std::u16string head = folder.ends_with(u'\\') ? folder : folder + u'\\';
  // A drive root ends with its backslash already: the root itself is not under it.
  return path.size() > head.size() && StartsWithIgnoreCase(path, head);
}

bool IsShellItemPath(const std::u16string& path) { return path.starts_with(u"::{") || path.starts_with(u";;{"); }

std::vector<std::u16string>::const_iterator ChosenPaths::Find(const std::u16string& path) const {
  // "C:\Data\" also finds the entry "C:\Data".
  const std::u16string_view bare = WithoutTrailingBackslash(path);
  return std::find_if(entries_.begin(), entries_.end(), [&](const std::u16string& entry) {
    return crt::EqualsIgnoreAsciiCase(entry, path) || crt::EqualsIgnoreAsciiCase(entry, bare);
  });
}

void ChosenPaths::Add(const std::u16string& path) {
  if (!path.empty() && !Contains(path)) {
    entries_.push_back(path);
  }
}

void ChosenPaths::Remove(const std::u16string& path) {
  const auto found = Find(path);
  if (found != entries_.end()) {
    entries_.erase(found);
  }
}

bool ChosenPaths::Contains(const std::u16string& path) const { return Find(path) != entries_.end(); }

void ChosenPaths::RemoveDescendants(const std::u16string& path) {
  std::erase_if(entries_, [&](const std::u16string& entry) { return IsPathUnder(entry, path); });
}

bool ChosenPaths::HasChosenAncestor(const std::u16string& path) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const std::u16string& entry) {
    return entry.size() < path.size() && IsPathUnder(path, entry);
  });
}

// With only "C:\Data" chosen, "C:\Data\Music" is checked through its ancestor, "C:\" is partly
// checked and "D:\" is unchecked.
CheckState ChosenPaths::GetPathState(const std::u16string& path) const {
  if (path.empty()) {
    return kNotSelectable;
  }
  if (Contains(path) || HasChosenAncestor(path)) {
    return kChecked;
  }
  const bool chosenBelow = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const std::u16string& entry) { return IsPathUnder(entry, path); });
  return chosenBelow ? kPartlyChecked : kUnchecked;
}

const std::u16string& ChosenPaths::BuildText() {
  // Running backwards keeps the indexes still to be visited valid after an erase.
  for (size_t index = entries_.size(); index-- > 0;) {
    // Shell items have no file system path to pass on, and an entry below another chosen one adds
    // nothing: "C:\Data" and "C:\Data\Music" leave only "C:\Data".
    if (IsShellItemPath(entries_[index]) || HasChosenAncestor(entries_[index])) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  lastBuiltText_.clear();
  for (const std::u16string& entry : entries_) {
    if (!lastBuiltText_.empty()) {
      lastBuiltText_ += u';';
    }
    lastBuiltText_ += u'"' + entry + u'"';
  }
  return lastBuiltText_;
}

// Takes what stands between pairs of quotes and skips the rest, separators included; an unclosed
// quote ends the parse. `text` itself is changed when it has no quotes: it becomes one quoted
// path, even with a semicolon inside. `rejected` may be null and is appended to.
void ChosenPaths::Parse(std::u16string& text, bool allowFiles, std::u16string* rejected) {
  entries_.clear();
  const Wow64RedirectionOff redirectionOff;
  // An empty text chooses nothing: quoted, it would show as "" in the dialog's field.
  if (!text.empty() && text.find(u'"') == std::u16string::npos) {
    text = u'"' + text + u'"';
  }
  size_t position = 0;
  while (true) {
    const size_t opening = text.find(u'"', position);
    if (opening == std::u16string::npos) {
      return;
    }
    const size_t closing = text.find(u'"', opening + 1);
    if (closing == std::u16string::npos) {
      return;
    }
    AddSpan(Trimmed(std::u16string_view(text).substr(opening + 1, closing - opening - 1)), allowFiles, rejected);
    position = closing + 1;
  }
}

void ChosenPaths::AddSpan(const std::u16string& span, bool allowFiles, std::u16string* rejected) {
  // With files allowed a span is taken without looking at the disk. An empty span is neither added
  // nor reported.
  if (allowFiles || PathIsDirectoryW(span.c_str())) {
    Add(span);
  } else if (rejected != nullptr && !span.empty()) {
    *rejected += span + u';';
  }
}
