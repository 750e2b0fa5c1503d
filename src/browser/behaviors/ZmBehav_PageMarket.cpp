/*
 * Registers the remote-content behaviour for timer and behaviour events under its own name, and
 * forwards attachment unchanged.
 */
#include "browser/behaviors/ZmBehav_PageMarket.h"

ZmBehav_PageMarket::ZmBehav_PageMarket(ZmAppContext& context)
    : ZmBehav_RemoteContent(context, "ZmBehav_PageMarket", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT) {}

void ZmBehav_PageMarket::attached(HELEMENT element) { ZmBehav_RemoteContent::attached(element); }
