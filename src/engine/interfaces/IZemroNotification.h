#pragma once

// The engine core's callback sink, implemented by the application and registered once at start-up with
// IZemroCore::RegisterNotification. The engine calls it on its own threads. Its operations come with the
// notification handlers that use them.

class IZemroNotification {
 protected:
  virtual ~IZemroNotification() = default;
};
