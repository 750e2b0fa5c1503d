#pragma once

// What the remote-content request builder takes from the application object: whether the engine can be
// asked, the service's current base address and the values taken once at start-up. The application object
// registers its source for the process; the builder runs on any thread, so a source answers under its own
// lock.

#include <cstdint>
#include <optional>
#include <string>

class IZemroCore;
class IZemroLog;

namespace remotecontent {

// -1 stands for a value that could not be read.
struct IpmStartValues {
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  int32_t versionBuild = 0;
  int32_t computersInDirectory = -1;
  int32_t freeInBusiness = -1;
  // The machine's assessment scores: -1 without a valid assessment, 0 when assessing failed.
  float processorScore = -1;
  float systemScore = -1;
};

struct IpmTopmostFrame {
  std::u16string contentsPage;
  std::u16string templateId;
};

class IpmRequestSource {
 public:
  virtual ~IpmRequestSource() = default;

  virtual bool IsEngineConnected() const = 0;
  virtual std::u16string GetIpmBaseUrl() const = 0;
  virtual IpmStartValues GetIpmStartValues() const = 0;
  // The engine the UI extensions live in; null when they cannot be asked.
  virtual IZemroCore* EngineCore() const { return nullptr; }
  // The engine's log; null when it cannot be asked.
  virtual IZemroLog* EngineLog() const { return nullptr; }
  // The two-letter code of the user-interface language.
  virtual std::u16string GetUiLanguageCode() const { return {}; }
  // Asked on the process's first request only: the machine's identifier as text (empty when it has none) and
  // whether the Chrome offer may be shown.
  virtual std::u16string GetMachineIdText() const { return {}; }
  virtual bool ShouldShowChromeOffer() const { return false; }
  // The Flash player's version, major in the high 16 bits: measured once, when the application could make a
  // hidden player on its own thread; 0 before that and without a player.
  virtual int32_t GetFlashPlayerVersion() const { return 0; }
  // The frame the user sees: its contents page and its template id; nothing without a visible, enabled frame.
  virtual std::optional<IpmTopmostFrame> GetTopmostFrame() const { return std::nullopt; }
  // The product state's answers, from its cache.
  virtual bool IsComponentInstalled(const std::u16string& /*component*/) const { return false; }
  virtual int32_t GetEditionType() const { return 0; }
};

// The contents page of the frame the user sees; empty without one.
std::u16string GetTopmostFramePage(const IpmRequestSource& source);

// Null clears it. The source must outlive its registration.
void SetIpmRequestSource(IpmRequestSource* source);
// Null while no application object has registered one.
IpmRequestSource* GetIpmRequestSource();

}  // namespace remotecontent
