#pragma once

// The compiled help viewer (HtmlHelpW). Nothing can be read headless: every call is recorded, and a displayed
// topic goes into the process's one viewer window, which is made hidden on first use (and again once it was
// closed) with the topic as its title; the caller shows it. Other commands do nothing and answer null.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;

// The viewer's window for HH_DISPLAY_TOPIC with a file ("<help file>::/<topic>"); null otherwise.
HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

namespace shell {

struct HtmlHelpCall {
  HWND caller = nullptr;
  std::u16string file;
  UINT command = 0;
  DWORD_PTR data = 0;
};

// The viewer's window class.
inline constexpr const char16_t* kHtmlHelpViewerClass = u"HH Parent";

std::vector<HtmlHelpCall> RecordedHtmlHelpCalls();
// Forgets the calls and closes the viewer; from the thread that displayed the topics.
void ClearHtmlHelp();

}  // namespace shell
