#pragma once

// Opening an address in the user's browser. Every address, whoever names it (a page, the remote-content service,
// a setting), is checked before the shell or the engine's browser launcher sees it: the shell would as readily
// start a program or open a file.

#include <optional>
#include <string>

class ZmAppContext;

// The address cut to 2048 characters when it is a web or mail address; otherwise none, and the UI log says so.
std::optional<std::u16string> OpenableAddress(const std::u16string& url);

// Opens an openable address: through the engine's browser launcher when preferred and the settings allow it,
// else through the shell over the main window, and Internet Explorer when the shell cannot open it.
void OpenInUsersBrowser(ZmAppContext& context, const std::u16string& url, bool preferEngineBrowser);
