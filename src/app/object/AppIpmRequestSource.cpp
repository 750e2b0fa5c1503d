#include "app/object/AppIpmRequestSource.h"

#include <utility>

AppIpmRequestSource::AppIpmRequestSource(const Zm5_EngineInterfaces& engine) : engine_(engine) {
  remotecontent::SetIpmRequestSource(this);
}

AppIpmRequestSource::~AppIpmRequestSource() {
  if (remotecontent::GetIpmRequestSource() == this) {
    remotecontent::SetIpmRequestSource(nullptr);
  }
}

bool AppIpmRequestSource::IsEngineConnected() const { return engine_.core() != nullptr; }

std::u16string AppIpmRequestSource::GetIpmBaseUrl() const {
  std::lock_guard guard(lock_);
  return baseUrl_;
}

remotecontent::IpmStartValues AppIpmRequestSource::GetIpmStartValues() const {
  std::lock_guard guard(lock_);
  return startValues_;
}

void AppIpmRequestSource::SetIpmBaseUrl(std::u16string url) {
  std::lock_guard guard(lock_);
  baseUrl_ = std::move(url);
}

void AppIpmRequestSource::SetIpmStartValues(const remotecontent::IpmStartValues& values) {
  std::lock_guard guard(lock_);
  startValues_ = values;
}
