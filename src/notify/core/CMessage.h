#pragma once

// A message handed from another thread to the HTML windows: its type is the notification group the
// windows deliver it to, its payload whatever the sender put there.

#include <any>
#include <utility>

class CMessage {
 public:
  CMessage(int type, std::any payload) : type_(type), payload_(std::move(payload)) {}

  int Type() const { return type_; }
  const std::any& Payload() const { return payload_; }

 private:
  int type_;
  std::any payload_;
};
