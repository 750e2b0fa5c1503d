/*
 * Brings Chromium's screencast frames and the pictures asked for with Capture into one decoding
 * queue. Take and Capture's reply pass an Arrival to Submit, which decodes it at once or parks it
 * in next_. Decode works on the FILE thread and posts Decoded back to the UI thread, where the
 * picture is shown, the arrival settled and the parked one started. Clear raises generation_,
 * which makes results begun earlier count for nothing.
 */
#include "Screencast.h"

#include "crt/Clock.h"

namespace webview::chromium {
namespace {

constexpr uint64_t kCaptureWaitMs = 1500;

}  // namespace

bool Screencast::Current() const {
  // With one capture asked for at tick 1000 and still unanswered, this is false until tick 2500
  // and true from then on, provided nothing is being decoded.
  return !decoding_ && (capturesPending_ == 0 || GetTickCount64() - lastAskedTick_ >= kCaptureWaitMs);
}

void Screencast::Show(bool visible, SIZE size) {
  // A call that does not change visibility ignores its size; a new size for a running screencast
  // goes through Resize.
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

void Screencast::Take(const Json::Value& frame) {
  const Json::Value& data = frame["data"];
  if (!data.isString()) {
    // A frame without picture data never reaches Settle, so it is acknowledged here; otherwise
    // Chromium would go on waiting for it.
    Acknowledge(frame["sessionId"]);
    return;
  }
  Submit(Arrival{data.asString(), frame["sessionId"], false});
}

void Screencast::Capture() {
  ++capturesPending_;
  lastAskedTick_ = GetTickCount64();
  Json::Value params;
  params["format"] = "png";
  ask_("Page.captureScreenshot", params,
       [this, generation = generation_](const Json::Value& result, const std::string& error) {
         // Clear has already set capturesPending_ to 0, so a late reply that lowered it would make
         // it negative.
         if (generation != generation_) {
           return;
         }
         const Json::Value& data = result["data"];
         if (!error.empty() || !data.isString()) {
           --capturesPending_;
           return;
         }
         Submit(Arrival{data.asString(), Json::Value(), true});
       });
}

void Screencast::Stop() {
  running_ = false;
  Clear();
}

void Screencast::Clear() {
  capturesPending_ = 0;
  ++generation_;
  // A decoding may still be running on the FILE thread. Its result carries the old generation and
  // is ignored, so a new one can start right away.
  decoding_ = false;
  next_.reset();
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

void Screencast::Submit(Arrival arrival) {
  if (!decoding_) {
    Decode(std::move(arrival));
    return;
  }
  if (next_) {
    Settle(*next_);  // stale: a newer picture came before it could be decoded
  }
  next_ = std::move(arrival);
}

void Screencast::Decode(Arrival arrival) {
  decoding_ = true;
  // Shared, so that both posted closures and their copies use one arrival instead of copying its
  // picture text.
  auto decoding = std::make_shared<const Arrival>(std::move(arrival));
  const bool posted = post_(TID_FILE, [this, decoding, generation = generation_] {
    auto picture = std::make_shared<const std::optional<DecodedPicture>>(DecodePicture(decoding->data));
    post_(TID_UI, [this, decoding, generation, picture] { Decoded(*decoding, generation, *picture); });
  });
  if (!posted) {
    decoding_ = false;  // the library has stopped: nothing is shown any more
  }
}

void Screencast::Decoded(const Arrival& arrival, int generation, const std::optional<DecodedPicture>& picture) {
  if (generation != generation_) {
    return;  // cleared meanwhile: the browser closed or Chromium went
  }
  decoding_ = false;
  // A picture that does not decode keeps the last one.
  const bool shown = picture && picture_.Show(*picture);
  // The arrival is settled and decoding_ lowered before shown_ runs, so a call to Current from
  // there no longer counts this picture.
  Settle(arrival);
  if (shown) {
    shown_();
  }
  if (next_) {
    Arrival newest = std::move(*next_);
    // Moving out of an optional leaves it engaged, so without the reset the same arrival would
    // seem to be waiting still.
    next_.reset();
    Decode(std::move(newest));
  }
}

void Screencast::Settle(const Arrival& arrival) {
  if (arrival.asked) {
    --capturesPending_;
  } else {
    Acknowledge(arrival.frameNumber);
  }
}

void Screencast::Acknowledge(const Json::Value& frameNumber) {
  Json::Value ack;
  ack["sessionId"] = frameNumber;
  send_("Page.screencastFrameAck", ack);
}

}  // namespace webview::chromium
