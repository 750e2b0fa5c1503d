/*
 * Checks the resolver table and the query together: each test makes its own ScopedResolverTable,
 * fills it, asks through DnsQuery_W and looks at the status and the record list. A list received
 * is given back with DnsFree.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "net/WinDns.h"

namespace {

constexpr DWORD kOptions = DNS_QUERY_NO_LOCAL_NAME | DNS_QUERY_NO_HOSTS_FILE;

TEST(DnsQuery, AnswersTheTablesAddressesInOrderInNetworkOrder) {
  net::ScopedResolverTable table;
  table.SetAddresses(u"ipm.example.com", {"10.0.0.5", "192.168.1.1"});
  DNS_RECORDW* records = nullptr;
  ASSERT_EQ(DnsQuery_W(u"IPM.example.com", DNS_TYPE_A, kOptions, nullptr, &records, nullptr), 0);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records->wType, DNS_TYPE_A);
  EXPECT_EQ(records->Data.A.IpAddress, 0x0500000Au);
  ASSERT_NE(records->pNext, nullptr);
  EXPECT_EQ(records->pNext->Data.A.IpAddress, 0x0101A8C0u);
  EXPECT_EQ(records->pNext->pNext, nullptr);
  DnsFree(records, DnsFreeRecordList);
  // Exactly one entry also shows that a new table starts with an empty log.
  ASSERT_EQ(table.Queries().size(), 1u);
  EXPECT_EQ(table.Queries()[0].options, 0x60u);
}

TEST(DnsQuery, UnknownNamesEmptyAnswersAndOtherTypesGiveNoRecord) {
  net::ScopedResolverTable table;
  table.SetAddresses(u"empty.example", {});
  table.SetAddresses(u"known.example", {"8.8.8.8"});
  DNS_RECORDW* records = nullptr;
  EXPECT_EQ(DnsQuery_W(u"unknown.example", DNS_TYPE_A, kOptions, nullptr, &records, nullptr),
            DNS_ERROR_RCODE_NAME_ERROR);
  EXPECT_EQ(DnsQuery_W(u"empty.example", DNS_TYPE_A, kOptions, nullptr, &records, nullptr), DNS_INFO_NO_RECORDS);
  EXPECT_EQ(DnsQuery_W(u"known.example", 28, kOptions, nullptr, &records, nullptr), DNS_INFO_NO_RECORDS);
  // The failed queries above must leave no list behind, so there is nothing to free.
  EXPECT_EQ(records, nullptr);
  table.Remove(u"known.example");
  EXPECT_EQ(DnsQuery_W(u"known.example", DNS_TYPE_A, kOptions, nullptr, &records, nullptr), DNS_ERROR_RCODE_NAME_ERROR);
}

TEST(DnsQuery, ATableTakesOnlyDottedQuads) {
  net::ScopedResolverTable table;
  // Covers too few parts, a value above 255, letters, too many parts, a sign that a plain number
  // conversion would accept, and empty text.
  for (const char* bad : {"10.0.0", "10.0.0.256", "a.b.c.d", "1.2.3.4.5", "+1.2.3.4", ""}) {
    EXPECT_THROW(table.SetAddresses(u"x", {bad}), std::invalid_argument) << bad;
  }
}

}  // namespace
