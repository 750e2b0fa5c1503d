// The library's reports until the session callbacks come: each is recorded by its place in its interface, and
// the questions are answered as refused.

#include <string>

#include "crt/Format.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

namespace {

std::string RemoteAssistanceCall(int number) { return crt::FormatA("ZRAWksNotifier #%d", number); }
std::string RemoteControlCall(int number) { return crt::FormatA("ZRCWksNotifier #%d", number); }

}  // namespace

void ZmBehav_RemoteAssistance::OnTicket(const char*) { RecordPending(RemoteAssistanceCall(1)); }
void ZmBehav_RemoteAssistance::OnSessionEnded(bool) { RecordPending(RemoteAssistanceCall(2)); }
void ZmBehav_RemoteAssistance::OnConnectError(int32_t) { RecordPending(RemoteAssistanceCall(3)); }
void ZmBehav_RemoteAssistance::OnSessionError(int32_t) { RecordPending(RemoteAssistanceCall(4)); }
void ZmBehav_RemoteAssistance::OnStatus05(const char*) { RecordPending(RemoteAssistanceCall(5)); }
void ZmBehav_RemoteAssistance::OnStatus06(const char*) { RecordPending(RemoteAssistanceCall(6)); }
void ZmBehav_RemoteAssistance::OnStatus07() { RecordPending(RemoteAssistanceCall(7)); }
void ZmBehav_RemoteAssistance::OnStatus08() { RecordPending(RemoteAssistanceCall(8)); }
void ZmBehav_RemoteAssistance::OnStatus09() { RecordPending(RemoteAssistanceCall(9)); }
void ZmBehav_RemoteAssistance::OnStatus10() { RecordPending(RemoteAssistanceCall(10)); }
void ZmBehav_RemoteAssistance::OnStatus11() { RecordPending(RemoteAssistanceCall(11)); }
void ZmBehav_RemoteAssistance::OnSessionTime(uint32_t) { RecordPending(RemoteAssistanceCall(12)); }
void ZmBehav_RemoteAssistance::OnStatus13(const char*) { RecordPending(RemoteAssistanceCall(13)); }
void ZmBehav_RemoteAssistance::OnStatus14(const char*) { RecordPending(RemoteAssistanceCall(14)); }
void ZmBehav_RemoteAssistance::OnStatus15(const char*) { RecordPending(RemoteAssistanceCall(15)); }
void ZmBehav_RemoteAssistance::OnStatus16() { RecordPending(RemoteAssistanceCall(16)); }
void ZmBehav_RemoteAssistance::OnStatus17() { RecordPending(RemoteAssistanceCall(17)); }
void ZmBehav_RemoteAssistance::OnStatus18() { RecordPending(RemoteAssistanceCall(18)); }
void ZmBehav_RemoteAssistance::OnConnected() { RecordPending(RemoteAssistanceCall(19)); }
void ZmBehav_RemoteAssistance::OnConnectionDenied() { RecordPending(RemoteAssistanceCall(20)); }
void ZmBehav_RemoteAssistance::OnStatus21() { RecordPending(RemoteAssistanceCall(21)); }
void ZmBehav_RemoteAssistance::OnNotice22() {}
void ZmBehav_RemoteAssistance::OnNotice23() {}
void ZmBehav_RemoteAssistance::OnStatusNumber(int32_t) { RecordPending(RemoteAssistanceCall(24)); }
void ZmBehav_RemoteAssistance::OnNotice25() {}
void ZmBehav_RemoteAssistance::OnNotice26() {}
bool ZmBehav_RemoteAssistance::OnQuery27() { return true; }
void ZmBehav_RemoteAssistance::OnStatus28() { RecordPending(RemoteAssistanceCall(28)); }

int32_t ZmBehav_RemoteAssistance::OnStartViewer(uint32_t) {
  RecordPending(RemoteAssistanceCall(29));
  return -1;
}

void ZmBehav_RemoteAssistance::OnNotice30(int32_t, int32_t) {}

bool ZmBehav_RemoteAssistance::AskLogin(LPWSTR, uint32_t, LPWSTR, uint32_t) {
  RecordPending(RemoteControlCall(1));
  return false;
}

bool ZmBehav_RemoteAssistance::AskSite(uint32_t*, void*) {
  RecordPending(RemoteControlCall(2));
  return false;
}

void ZmBehav_RemoteAssistance::ReportError(int32_t, int32_t, int32_t) { RecordPending(RemoteControlCall(3)); }

int32_t ZmBehav_RemoteAssistance::StartViewer(uint32_t) {
  RecordPending(RemoteControlCall(6));
  return -1;
}

bool ZmBehav_RemoteAssistance::AskPassword(LPWSTR, uint32_t) {
  RecordPending(RemoteControlCall(7));
  return false;
}
