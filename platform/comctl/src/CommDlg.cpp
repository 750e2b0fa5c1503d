/*
 * Answers the open and save file dialogs without drawing one itself. Each valid call is copied
 * into a request and logged, then answered by the next scripted choice or, when none waits, by the
 * installed chooser. RunFileDialog turns the chosen paths into the layout the caller's buffer
 * expects and fills in the offsets, filter index and title. The script, the log and the chooser
 * are shared between threads under one mutex, while the last error belongs to each thread.
 */
#include "comctl/CommDlg.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <new>
#include <optional>

namespace {

std::mutex g_mutex;
// Used up from the front, one choice for each dialog.
std::deque<comctl::FileDialogChoice> g_choices;
std::vector<comctl::FileDialogRequest> g_requests;
comctl::FileDialogChooser g_chooser = nullptr;
thread_local DWORD t_lastError = 0;

std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// Reads a run of terminated strings taken two at a time, up to an empty one: "Text\0*.txt\0\0"
// gives the single pair "Text" and "*.txt". The list must consist of whole pairs.
std::vector<std::pair<std::u16string, std::u16string>> FilterPairs(LPCWSTR filter) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  while (filter != nullptr && *filter != u'\0') {
    std::u16string shown(filter);
    filter += shown.size() + 1;
    std::u16string patterns(filter);
    filter += patterns.size() + 1;
    pairs.emplace_back(std::move(shown), std::move(patterns));
  }
  return pairs;
}

// Copies the strings, so the logged request stays readable after the caller's buffers are gone.
comctl::FileDialogRequest Describe(const OPENFILENAMEW& request, bool save) {
  comctl::FileDialogRequest described;
  described.save = save;
  described.owner = request.hwndOwner;
  described.filter = FilterPairs(request.lpstrFilter);
  described.filterIndex = request.nFilterIndex;
  described.initialFile = TextOf(request.lpstrFile);
  described.initialFolder = TextOf(request.lpstrInitialDir);
  described.title = TextOf(request.lpstrTitle);
  described.defaultExtension = TextOf(request.lpstrDefExt);
  described.flags = request.Flags;
  described.fileCapacity = request.nMaxFile;
  return described;
}

// Logs the request even when nobody answers it. An empty result means the dialog was cancelled or
// had neither a script nor a chooser.
std::optional<comctl::FileDialogChoice> Record(comctl::FileDialogRequest request) {
  comctl::FileDialogChooser chooser = nullptr;
  {
    std::lock_guard lock(g_mutex);
    g_requests.push_back(request);
    if (!g_choices.empty()) {
      comctl::FileDialogChoice choice = std::move(g_choices.front());
      g_choices.pop_front();
      return choice;
    }
    // Copied under the lock because the call below happens after its release.
    chooser = g_chooser;
  }
  // Outside the lock: the user may take their time, and the dialog may itself be scripted.
  return chooser != nullptr ? chooser(request) : std::nullopt;
}

// The offset of the name after the last backslash: 5 for "C:\a\b.txt", and 0 for a path without
// one.
size_t NameStart(const std::u16string& path) {
  const size_t separator = path.find_last_of(u'\\');
  return separator == std::u16string::npos ? 0 : separator + 1;
}

// The offset of the extension after its dot; the path's length when the name has none.
size_t ExtensionStart(const std::u16string& path) {
  const size_t dot = path.find_last_of(u'.');
  // A dot before the name belongs to a folder: in "C:\v1.2\file" the dot is at 5 and the name
  // starts at 8, so there is no extension.
  return dot == std::u16string::npos || dot < NameStart(path) ? path.size() : dot + 1;
}

std::u16string WithDefaultExtension(std::u16string path, LPCWSTR extension) {
  if (extension != nullptr && *extension != u'\0' && ExtensionStart(path) == path.size()) {
    path += u'.';
    path += extension;
  }
  return path;
}

// The answer as the home dialog writes it into the file buffer, with the offsets of the first name and of
// its extension.
struct Answer {
  std::u16string text;
  WORD fileOffset = 0;
  WORD extensionOffset = 0;
};

// Needs at least one path. Two files "C:\a\x.txt" and "C:\a\y.txt" become "C:\a\0x.txt\0y.txt\0\0"
// with a file offset of 5; the extension offset stays 0 for several files.
Answer Compose(const std::vector<std::u16string>& paths, bool multiple) {
  Answer answer;
  if (!multiple || paths.size() == 1) {
    const std::u16string& path = paths.front();
    // The terminator is part of the string, so the text's size is the exact buffer size needed.
    answer.text = path + u'\0';
    // A caller that allows several files reads up to an empty string, so even a single path gets a
    // second terminator.
    if (multiple) {
      answer.text += u'\0';
    }
    answer.fileOffset = static_cast<WORD>(NameStart(path));
    answer.extensionOffset = static_cast<WORD>(ExtensionStart(path));
    return answer;
  }
  // Several files: their folder (the first one's; a drive's root keeps its separator), then each name.
  std::u16string folder = paths.front().substr(0, std::max<size_t>(NameStart(paths.front()), 1) - 1);
  if (folder.size() == 2 && folder[1] == u':') {
    folder += u'\\';
  }
  answer.text = folder + u'\0';
  answer.fileOffset = static_cast<WORD>(answer.text.size());
  // Only the names are kept, so the paths are taken to share the first one's folder.
  for (const auto& path : paths) {
    answer.text += path.substr(NameStart(path)) + u'\0';
  }
  answer.text += u'\0';
  return answer;
}

BOOL RunFileDialog(OPENFILENAMEW* request, bool save) {
  // Cleared first, so that a cancelled dialog returns FALSE with error 0 and can be told from a
  // failure.
  t_lastError = 0;
  if (request == nullptr || request->lStructSize != sizeof(OPENFILENAMEW)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (request->lpstrFile == nullptr || request->nMaxFile == 0) {
    t_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  const auto choice = Record(Describe(*request, save));
  if (!choice || choice->paths.empty()) {
    return FALSE;
  }
  const bool multiple = (request->Flags & OFN_ALLOWMULTISELECT) != 0;
  std::vector<std::u16string> paths;
  for (const auto& path : choice->paths) {
    paths.push_back(WithDefaultExtension(path, request->lpstrDefExt));
  }
  // The check for an empty choice above guarantees that a first path exists.
  if (!multiple) {
    paths.resize(1);
  }
  const Answer answer = Compose(paths, multiple);
  // The size counts the terminators: "C:\a.txt" has 8 characters and needs room for 9.
  if (answer.text.size() > request->nMaxFile) {
    // The home dialog tells the size it needs in the buffer's first characters.
    request->lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(answer.text.size(), 0xFFFF));
    t_lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::copy(answer.text.begin(), answer.text.end(), request->lpstrFile);
  request->nFileOffset = answer.fileOffset;
  request->nFileExtension = answer.extensionOffset;
  // A choice with filter index 0 leaves the caller's own index in place.
  if (choice->filterIndex != 0) {
    request->nFilterIndex = choice->filterIndex;
  }
  if (request->lpstrFileTitle != nullptr && request->nMaxFileTitle > 0) {
    const std::u16string title = paths.front().substr(NameStart(paths.front()));
    // Cuts the title to leave room for its terminator: "notes.txt" in a buffer of 5 becomes
    // "note".
    const size_t length = std::min<size_t>(title.size(), request->nMaxFileTitle - 1);
    std::copy_n(title.begin(), length, request->lpstrFileTitle);
    request->lpstrFileTitle[length] = u'\0';
  }
  return TRUE;
}

// Turns an allocation failure into an error code, so that it does not leave the C-style entry
// points as an exception.
BOOL RunFileDialogSafely(OPENFILENAMEW* request, bool save) {
  try {
    return RunFileDialog(request, save);
  } catch (const std::bad_alloc&) {
    t_lastError = CDERR_MEMALLOCFAILURE;
    return FALSE;
  }
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* request) { return RunFileDialogSafely(request, false); }

BOOL GetSaveFileNameW(OPENFILENAMEW* request) { return RunFileDialogSafely(request, true); }

DWORD CommDlgExtendedError() { return t_lastError; }

namespace comctl {

void SetFileDialogChooser(FileDialogChooser chooser) {
  std::lock_guard lock(g_mutex);
  g_chooser = chooser;
}

void ScriptFileDialogChoice(FileDialogChoice choice) {
  std::lock_guard lock(g_mutex);
  g_choices.push_back(std::move(choice));
}

std::vector<FileDialogRequest> RecordedFileDialogs() {
  std::lock_guard lock(g_mutex);
  return g_requests;
}

// Forgets the waiting choices and the log; the chooser stays installed.
void ClearFileDialogScript() {
  std::lock_guard lock(g_mutex);
  g_choices.clear();
  g_requests.clear();
}

}  // namespace comctl
