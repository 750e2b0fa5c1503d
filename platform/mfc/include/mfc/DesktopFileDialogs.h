#pragma once

// On a desktop the open and save dialogs ask the user (a dialog of the platform's controls) when no script
// has given their answer; elsewhere, as in the tests and the driven run, an unscripted dialog is cancelled.

namespace mfc {

void ShowFileDialogsOnDesktop(bool show);

}  // namespace mfc
