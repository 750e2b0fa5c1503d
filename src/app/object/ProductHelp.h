#pragma once

// The product help, help[:<address>]: the online help in a web-content frame of its own, or, where the settings
// want the offline fallback, the compiled help file's start topic in the help viewer.

#include <string>

#include "htmlui/ZmAppContext.h"

class FrameHost;
class NamedFrames;

class ProductHelp {
 public:
  // `helpFile` is the language's compiled help file, which the language switch keeps up to date; `frameHost` is
  // handed to the help's frame.
  ProductHelp(ZmAppContext& context, NamedFrames& frames, FrameHost& frameHost, const std::u16string& helpFile)
      : context_(context), frames_(frames), frameHost_(frameHost), helpFile_(helpFile) {}
  ProductHelp(const ProductHelp&) = delete;
  ProductHelp& operator=(const ProductHelp&) = delete;

  void Help(ZmHtm_Command& command);
  const std::u16string& HelpFile() const { return helpFile_; }

 private:
  void ShowOfflineHelp() const;
  void ShowOnlineHelp(const ZmHtm_Command& command);

  ZmAppContext& context_;
  NamedFrames& frames_;
  FrameHost& frameHost_;
  const std::u16string& helpFile_;
};

ZmHostCommandTable<ProductHelp> ProductHelpCommands();
