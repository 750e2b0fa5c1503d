#pragma once

// The software updater's clicks made into journal entries at the current time. A product id given as null is
// written "<Unknown>"; a text without that default (a user-fix value, an offer provider) must be given, and a
// null one throws std::invalid_argument instead of being read.

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "remotecontent/clickstream/JournalWriter.h"

using ClickstreamEntry = boost::shared_ptr<zsp::clickstream::writer::IJournalEntry>;

// Seconds since 1970 (UTC) on the program's clock.
int64_t GetClickstreamTime();

ClickstreamEntry MakeToasterClickEntry(const char* product);
ClickstreamEntry MakeProductUpdateClickEntry(const char* product, const char* userFix);
ClickstreamEntry MakeInstallClickEntry(const char* product);
ClickstreamEntry MakeInstallAllClickEntry();
// The update dialog's answers: opened for all products (offer provider only), or for products, naming the
// first of them.
ClickstreamEntry MakeFinishClickEntry(const char* offerProvider);
ClickstreamEntry MakeFinishClickEntry(const char* offerProvider, const char* product);
ClickstreamEntry MakeCloseClickEntry(const char* offerProvider);
ClickstreamEntry MakeCloseClickEntry(const char* offerProvider, const char* product);
