/*
 * Joins account and machine identifier and lets the host digest them. A failed environment load
 * leaves the account alone to be digested; a missing host gives the error code.
 */
#include "notify/toasters/VisitorDigest.h"

#include "engine/ProductEnvironment.h"
#include "notify/toasters/VisitorDigestHost.h"

int MakeVisitorDigest(VisitorDigestHost* app, const std::u16string& account, std::u16string& digest) {
  digest.clear();
  if (account.empty()) {
    return 0;
  }
  std::u16string text = account;
  ProductEnvironment environment;
  if (environment.Load()) {
    text += environment.midex;
  }
  if (app != nullptr) {
    digest = app->MakeMachineDigestText(text);
  }
  return digest.empty() ? kNoVisitorDigest : 0;
}
