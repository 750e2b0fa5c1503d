#include "app/object/RunningApp.h"

#include "app/object/Zm5_App.h"

Zm5_App* RunningApp() { return dynamic_cast<Zm5_App*>(GetZmApp()); }

IZemroCore* RunningEngineCore() {
  Zm5_App* app = RunningApp();
  return app != nullptr ? app->Core() : nullptr;
}
