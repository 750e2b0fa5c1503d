#pragma once

// The application's settings-adapter factory: the type word of a binding definition chooses the adapter
// class from one table of 37 words.

#include <memory>
#include <span>
#include <string_view>

#include "settings/interfaces/ZmConfigFactory.h"

class SandmoorDesktopHost;
class ZmAppContext;

class Zm5_ConfigFactory : public ZmConfigFactory {
 public:
  // The adapters reach the engine through `application`; those of the safe-browsing desktop's settings apply
  // them through `desktop` as they are saved.
  Zm5_ConfigFactory(ZmAppContext& application, SandmoorDesktopHost& desktop)
      : application_(application), desktop_(desktop) {}

  using Maker = std::unique_ptr<ZmCfg_Item> (*)(HELEMENT element, ZmAppContext& application,
                                                SandmoorDesktopHost& desktop);
  struct Row {
    std::u16string_view typeWord;
    std::u16string_view className;
    Maker make;
  };

  std::unique_ptr<ZmCfg_Item> Create(HELEMENT element, const VALUE* initial, LPCWSTR context,
                                     LPCWSTR definition) override;

  // In the order the type words are compared.
  static std::span<const Row> Table();

 private:
  ZmAppContext& application_;
  SandmoorDesktopHost& desktop_;
};
