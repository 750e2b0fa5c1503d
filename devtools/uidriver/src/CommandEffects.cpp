/*
 * Works out what a command did by comparing two moments. The constructor records the state before
 * the command, and Lines reads the same sources again and turns the differences into text. The
 * journal is held by reference, so it must outlive this object.
 */
#include "CommandEffects.h"

#include <algorithm>

#include "crt/Utf.h"
#include "shell/Shell.h"
#include "win32/UserDesktops.h"

namespace uidriver {
namespace {

// The windows of `windows` that `others` does not hold, each as "<what>: <description>".
void AddMissingFrom(const std::vector<ShownWindow>& others, const std::vector<ShownWindow>& windows,
                    const std::string& what, std::vector<std::string>& lines) {
  for (const ShownWindow& window : windows) {
    // Matching is by handle alone, so a window whose description changed in between counts as the
    // same one.
    const bool held = std::any_of(others.begin(), others.end(),
                                  [&](const ShownWindow& other) { return other.handle == window.handle; });
    if (!held) {
      lines.push_back(what + ": " + window.description);
    }
  }
}

}  // namespace

CommandEffects::CommandEffects(EngineJournal& journal)
    : journal_(journal),
      windowsBefore_(VisibleWindows()),
      inputDesktopBefore_(win32::InputDesktopName()),
      shellOpensBefore_(shell::RecordedShellExecutes().size()) {
  journal_.SkipToEnd();
}

std::vector<std::string> CommandEffects::Lines() {
  std::vector<std::string> lines;
  const std::vector<ShownWindow> windowsAfter = VisibleWindows();
  AddMissingFrom(windowsBefore_, windowsAfter, "window opened", lines);
  // With the arguments swapped, this finds the windows that were listed before and no longer are.
  AddMissingFrom(windowsAfter, windowsBefore_, "window closed", lines);
  if (const std::u16string inputDesktop = win32::InputDesktopName(); inputDesktop != inputDesktopBefore_) {
    lines.push_back("input desktop: " + crt::Utf16ToUtf8(inputDesktop));
  }
  for (const std::string& call : journal_.NewLines()) {
    lines.push_back("engine call: " + call);
  }
  const std::vector<shell::ShellExecuteCall> opens = shell::RecordedShellExecutes();
  // Entries before the noted count are older than the command: with 3 noted and 5 now, entries 3
  // and 4 are reported. Should the list be shorter than noted, the minimum makes the loop run zero
  // times.
  for (size_t open = std::min(shellOpensBefore_, opens.size()); open < opens.size(); ++open) {
    const shell::ShellExecuteCall& call = opens[open];
    lines.push_back("shell " + crt::Utf16ToUtf8(call.verb) + ": " + crt::Utf16ToUtf8(call.file) +
                    (call.fileClass.empty() ? "" : " as " + crt::Utf16ToUtf8(call.fileClass)));
  }
  return lines;
}

}  // namespace uidriver
