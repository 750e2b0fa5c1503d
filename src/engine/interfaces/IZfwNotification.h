#pragma once

// The firewall's callback sink, registered once at start-up with IZemroFirewall::RegisterNotification and
// called on the engine's threads. Its operations come with the firewall handlers that use them.

class IZfwNotification {
 protected:
  virtual ~IZfwNotification() = default;
};
