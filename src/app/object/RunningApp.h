#pragma once

// The application object the process runs, for the windows it owns; null in processes without one (tests of
// a window alone).

class IZemroCore;
class Zm5_App;

Zm5_App* RunningApp();
// Null without the application or before the engine is connected.
IZemroCore* RunningEngineCore();

// The application object answers RunningApp while this member of it lives and it is the framework's application.
class RunningAppRegistration {
 public:
  explicit RunningAppRegistration(Zm5_App& application);
  ~RunningAppRegistration();
  RunningAppRegistration(const RunningAppRegistration&) = delete;
  RunningAppRegistration& operator=(const RunningAppRegistration&) = delete;

 private:
  Zm5_App* previous_;
};
