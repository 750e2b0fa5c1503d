#pragma once

// What the firewall tells one watcher of its connections, on the thread that polls it and before the poll
// returns. The id is the firewall's name for the watcher, by which it keeps what it has told it; 0 until the
// firewall gives one. Slot order is the engine's.

#include "engine/interfaces/ZfwConnection.h"

class IZfwConnectionCallback {
 public:
  // A connection the watcher has not been told of.
  virtual void OnConnectionAdded(const ZfwConnection* connection) = 0;
  // Only the key is meaningful.
  virtual void OnConnectionRemoved(const ZfwConnection* connection) = 0;
  virtual void OnConnectionChanged(const ZfwConnection* connection) = 0;
  virtual void SetId(int id) = 0;
  virtual int GetId() = 0;
  virtual ~IZfwConnectionCallback() = default;
};
