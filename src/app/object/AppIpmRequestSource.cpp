#include "app/object/AppIpmRequestSource.h"

AppIpmRequestSource::AppIpmRequestSource(const Zm5_EngineInterfaces& engine) : engine_(engine) {
  remotecontent::SetIpmRequestSource(this);
}

AppIpmRequestSource::~AppIpmRequestSource() {
  if (remotecontent::GetIpmRequestSource() == this) {
    remotecontent::SetIpmRequestSource(nullptr);
  }
}

bool AppIpmRequestSource::IsEngineConnected() const { return engine_.core() != nullptr; }

IZemroCore* AppIpmRequestSource::EngineCore() const { return engine_.core(); }

std::u16string AppIpmRequestSource::GetIpmBaseUrl() const { return baseUrl_.Get(); }

remotecontent::IpmStartValues AppIpmRequestSource::GetIpmStartValues() const {
  crt::MutexLock guard(lock_);
  return startValues_;
}

void AppIpmRequestSource::SetIpmStartValues(const remotecontent::IpmStartValues& values) {
  crt::MutexLock guard(lock_);
  startValues_ = values;
}
