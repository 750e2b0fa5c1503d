#pragma once

// The usage logger that reports each entry it takes as one web-analytics hit: a GET of "/__utm.gif?..." sent by
// plain HTTP to the collection host, from the logger worker. Every kind but page texts is taken. What account
// the hits count for and what page prefix they carry is the derived logger's to say.

#include <cstdint>
#include <string>

#include "remotecontent/services/Logger.h"
#include "remotecontent/tracking/HitInterruption.h"
#include "suite/http/WinHttp.h"

// Where hits go: a host name, with the default HTTP port unless the setting named one ("host:port").
struct CollectionHost {
  std::u16string name;
  INTERNET_PORT port = INTERNET_DEFAULT_PORT;

  static CollectionHost Parse(const std::u16string& text);
};

class GoogleAnalyticsLogger : public kdw::ui::logs::Logger {
 public:
  // Makes the visitor id, new for every run.
  explicit GoogleAnalyticsLogger(CollectionHost collectionHost);
  ~GoogleAnalyticsLogger() override;
  GoogleAnalyticsLogger(const GoogleAnalyticsLogger&) = delete;
  GoogleAnalyticsLogger& operator=(const GoogleAnalyticsLogger&) = delete;

  // Sends the hit of BuildHit; an undelivered hit is neither retried nor reported.
  void Log(int32_t kind, const char16_t* text) override;
  bool Accepts(const kdw::ui::logs::LogEntry& entry) const override;
  // Closes the request of a hit in progress; no hit is sent afterwards.
  void Interrupt() override;

  // "/__utm.gif?", utmn (a fresh draw), the account and utmwv.
  virtual void BuildHitPrefix(std::u16string& hit);
  // Nothing here.
  virtual void GetPagePrefix(std::u16string& hit);
  // Letters, digits and dashes; goes into the hit as it is.
  virtual std::u16string GetAccountId() = 0;

  // The request path of one hit: "view" for kind 0 and "click" otherwise, then the page prefix, "/", the
  // application's language code (none without an application) and the escaped text. The label never appears.
  std::u16string BuildHit(int32_t kind, const char16_t* text);
  // "0x" and 16 lower-case hexadecimal digits.
  const std::u16string& VisitorId() const { return visitorId_; }

  // True when an answer of any status arrived; every failure, an exception included, gives false.
  static bool SendHit(const CollectionHost& host, const char16_t* hitPath, HitInterruption& interruption);

 private:
  const CollectionHost collectionHost_;
  const std::u16string visitorId_;
  HitInterruption interruption_;
};
