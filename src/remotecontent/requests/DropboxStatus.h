#pragma once

// Whether and how the cloud-storage client Dropbox is installed, for the remote-content service:
//   0 not installed, and the suite's installer for it is not waiting on the all-users desktop;
//   1 installed through the suite's offer, not used yet;
//   2 installed through the suite's offer, with its cache or information file present;
//   3 installed, and the offer records do not show an installation through the suite (or cannot be read);
//   4 not installed, but the suite's installer lies on the all-users desktop.

#include <cstdint>

int32_t GetDropboxStatus();
