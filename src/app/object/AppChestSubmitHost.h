#pragma once

// The chest's submit host in the running program: the settings' submit-file dialog on the application. It is the
// process's host while it lives.

#include "chest/ui/ChestSubmitHost.h"

class ZmAppContext;

class AppChestSubmitHost final : public ChestSubmitHost {
 public:
  explicit AppChestSubmitHost(ZmAppContext& context);
  ~AppChestSubmitHost() override;
  AppChestSubmitHost(const AppChestSubmitHost&) = delete;
  AppChestSubmitHost& operator=(const AppChestSubmitHost&) = delete;

  DWORD ShowSubmitFileDialog(settings::SubmitRequest& request, bool useHtml) override;

 private:
  ZmAppContext& context_;
};
