#pragma once

// The stand-in library's list of the account's computers, in the layout the program reads. A computer is given as
// its name, type, identifier, online value, flag and state separated by "|"; the list the program got stays valid
// until it asks again.

#include <mutex>
#include <string>
#include <vector>

#include "suite/zra/ZrcSites.h"

class ZraSiteTable {
 public:
  // False, and nothing added, for a description of fewer than six parts.
  bool Add(const std::string& description);
  // The computers of a ";"-separated list in place of the ones before.
  void Replace(const std::string& descriptions);
  const ZrcSitesList* List();

 private:
  std::mutex lock_;
  std::vector<ZrcSiteRecord> sites_;
  std::vector<ZrcSiteRecord> handedOut_;
  ZrcSitesList list_{};
};
