#pragma once

// The application object the process runs, for the windows it owns; null in processes without one (tests of
// a window alone).

#include <memory>

class AppFrameHost;
class FrameHostRegistration;
class IZemroCore;
class Zm5_App;

Zm5_App* RunningApp();
// Null without the application or before the engine is connected.
IZemroCore* RunningEngineCore();

// The application object answers RunningApp, and its frames find their host, while this member of it lives and it
// is the framework's application.
class RunningAppRegistration {
 public:
  explicit RunningAppRegistration(Zm5_App& application);
  ~RunningAppRegistration();
  RunningAppRegistration(const RunningAppRegistration&) = delete;
  RunningAppRegistration& operator=(const RunningAppRegistration&) = delete;

 private:
  Zm5_App* previous_;
  std::unique_ptr<AppFrameHost> frameHost_;
  std::unique_ptr<FrameHostRegistration> frameHostRegistration_;
};
