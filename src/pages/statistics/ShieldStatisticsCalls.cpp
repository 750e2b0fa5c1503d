/*
 * Maps a provider name to a member function of the log by searching a fixed table. The result is a
 * pointer to member, so the caller must test it for null and then call it on a log object, as in
 * (log->*call)(&sample, 1).
 */
#include "pages/statistics/ShieldStatisticsCalls.h"

#include <utility>

ShieldStatisticsCall ShieldStatisticsCallOf(const std::u16string& provider) {
  static const std::pair<const char16_t*, ShieldStatisticsCall> kCalls[] = {
      {u"FileSystemShield", &IZemroLog::GetFileSystemShieldStatistics},
      {u"WebShield", &IZemroLog::GetWebShieldStatistics},
      {u"EmailShield", &IZemroLog::GetEmailShieldStatistics},
      {u"IMShield", &IZemroLog::GetImShieldStatistics},
      {u"P2PShield", &IZemroLog::GetP2PShieldStatistics},
      {u"NetworkShield", &IZemroLog::GetNetworkShieldStatistics},
      {u"ScriptShield", &IZemroLog::GetScriptShieldStatistics},
      {u"BehaviorShield", &IZemroLog::GetBehaviorShieldStatistics},
      {u"AntiSpamShield", &IZemroLog::GetAntiSpamShieldStatistics},
      {u"ExchangeShield", &IZemroLog::GetExchangeShieldStatistics},
      {u"SharepointShield", &IZemroLog::GetSharepointShieldStatistics},
  };
  for (const auto& [name, call] : kCalls) {
    if (provider == name) {
      return call;
    }
  }
  return nullptr;
}
