#include "Screencast.h"

#include "crt/Clock.h"

namespace webview::chromium {
namespace {

constexpr uint64_t kCaptureWaitMs = 1500;

}  // namespace

bool Screencast::Current() const {
  return capturesPending_ == 0 || GetTickCount64() - lastAskedTick_ >= kCaptureWaitMs;
}

void Screencast::Show(bool visible, SIZE size) {
  if (visible == running_) {
    return;
  }
  if (visible) {
    Start(size);
    return;
  }
  running_ = false;
  send_("Page.stopScreencast", Json::Value(Json::objectValue));
}

void Screencast::Resize(SIZE size) {
  if (running_) {
    // Chromium refuses a second start while one runs.
    send_("Page.stopScreencast", Json::Value(Json::objectValue));
    Start(size);
  }
}

bool Screencast::Take(const Json::Value& frame) {
  Json::Value ack;
  ack["sessionId"] = frame["sessionId"];
  send_("Page.screencastFrameAck", ack);
  const Json::Value& data = frame["data"];
  return data.isString() && picture_.Take(data.asString());
}

void Screencast::Capture(std::function<void()> taken) {
  ++capturesPending_;
  lastAskedTick_ = GetTickCount64();
  Json::Value params;
  params["format"] = "png";
  ask_("Page.captureScreenshot", params,
       [this, taken, generation = generation_](const Json::Value& result, const std::string& error) {
         if (generation != generation_) {
           return;
         }
         --capturesPending_;
         const Json::Value& data = result["data"];
         if (error.empty() && data.isString() && picture_.Take(data.asString())) {
           taken();
         }
       });
}

void Screencast::Stop() {
  running_ = false;
  capturesPending_ = 0;
  ++generation_;
  picture_.Clear();
}

void Screencast::Start(SIZE size) {
  running_ = true;
  Json::Value params;
  params["format"] = "png";
  params["maxWidth"] = static_cast<int>(size.cx);
  params["maxHeight"] = static_cast<int>(size.cy);
  params["everyNthFrame"] = 1;
  send_("Page.startScreencast", params);
}

}  // namespace webview::chromium
