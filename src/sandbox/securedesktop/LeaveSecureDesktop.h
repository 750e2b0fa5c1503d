#pragma once

// The ways out of the safe-browsing desktop that its taskbar offers: both close the safe browser, tell the sandbox
// driver and switch the input back to the user's desktop. Turning the desktop off also puts secure DNS back as it
// was before the desktop was entered; closing it lets go of the shell's handle of the desktop.

class IZemroCore;

namespace sandbox {

class SecureDesktopShell;

// `core` may be null: secure DNS then stays as it is.
void TurnOffSecureDesktop(SecureDesktopShell& shell, IZemroCore* core);
void CloseSecureDesktop(SecureDesktopShell& shell);

}  // namespace sandbox
