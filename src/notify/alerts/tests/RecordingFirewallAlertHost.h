#pragma once

// A firewall handlers' host that records the broadcasts and questions and answers from what a test set.

#include <cstdint>
#include <vector>

#include "RecordingContext.h"
#include "notify/alerts/FirewallAlertHost.h"

namespace alerttest {

class RecordingFirewallAlertHost final : public FirewallAlertHost {
 public:
  ZmAppContext& Context() override { return context; }
  bool ConfirmInRemoteSession() override {
    ++remoteConfirmations;
    return remoteSessionAgrees;
  }
  void AskSslException(SslQuestion& question) override {
    sslQuestions.push_back(question);
    question.answer = sslAnswer;
    question.remember = sslRemember;
  }

  // Its firewall and its record of the broadcasts.
  RecordingContext context;
  bool remoteSessionAgrees = true;
  int32_t sslAnswer = 0;
  int32_t sslRemember = 0;

  int remoteConfirmations = 0;
  std::vector<SslQuestion> sslQuestions;
};

}  // namespace alerttest
