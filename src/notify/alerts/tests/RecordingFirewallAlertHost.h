#pragma once

// A firewall handlers' host that records the broadcasts and questions and answers from what a test set.

#include <cstdint>
#include <vector>

#include "notify/alerts/FirewallAlertHost.h"

namespace alerttest {

class RecordingFirewallAlertHost final : public FirewallAlertHost {
 public:
  IZemroFirewall* Firewall() override { return firewall; }
  void Broadcast(AppEvent event) override { broadcasts.push_back(EventCode(event)); }
  bool ConfirmInRemoteSession() override {
    ++remoteConfirmations;
    return remoteSessionAgrees;
  }
  void AskSslException(SslQuestion& question) override {
    sslQuestions.push_back(question);
    question.answer = sslAnswer;
    question.remember = sslRemember;
  }

  IZemroFirewall* firewall = nullptr;
  bool remoteSessionAgrees = true;
  int32_t sslAnswer = 0;
  int32_t sslRemember = 0;

  std::vector<WPARAM> broadcasts;
  int remoteConfirmations = 0;
  std::vector<SslQuestion> sslQuestions;
};

}  // namespace alerttest
