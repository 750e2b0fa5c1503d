#pragma once

// The partner logo's refresh of one process: it runs on a worker of the task pool, through the process's logo
// downloads, and the windows hear of a new logo through a posted notification. The program's exit stops it.

#include "app/object/CustomLogoDownloads.h"

class ZmAppContext;

class CustomLogoRefresh {
 public:
  explicit CustomLogoRefresh(ZmAppContext& context);
  CustomLogoRefresh(const CustomLogoRefresh&) = delete;
  CustomLogoRefresh& operator=(const CustomLogoRefresh&) = delete;

  // Downloads the partner logo the settings name on a worker; a new logo in place is broadcast as event 24.
  // Nothing while the engine is not connected.
  void Start();
  // Ends a running download and waits until its worker has removed its files; later refreshes do nothing.
  void Stop() { downloads_.Stop(); }

 private:
  ZmAppContext& context_;
  CustomLogoDownloads downloads_;
};
