/*
 * Starts both lookups for the same path and reply window, each with its own worker routine.
 */
#include "firewall/ui/rules/FileInfoRequests.h"

void FileInfoRequests::Start(const CString& path, HWND replyWindow) {
  version_->Start(path, replyWindow, workers_.version);
  signature_->Start(path, replyWindow, workers_.signature);
}
