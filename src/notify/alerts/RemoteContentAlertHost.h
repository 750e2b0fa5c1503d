#pragma once

// What the remote-content and clean-up service handlers need of the running application besides the tray: the
// remote-content service's addresses and the popups of the user-interface thread.

#include <cstdint>
#include <string>

class PopupSink;

class RemoteContentAlertHost {
 public:
  virtual ~RemoteContentAlertHost() = default;

  // The remote-content service's address of the element; 0 when built, else the builder's error.
  virtual int BuildRemoteContentUrl(int32_t element, std::u16string& url) = 0;
  // The popup manager, on the user-interface thread only.
  virtual PopupSink& Popups() = 0;
  // Shows the element's remote toaster later on the user-interface thread, with hosts of its own there.
  virtual bool PostRemoteToasterTask(int32_t element, const std::u16string& urlSuffix) = 0;
  // On the user-interface thread: the clean-up service's restart is offered where the user will see it.
  virtual void OpenSkipfastPage() = 0;
};
