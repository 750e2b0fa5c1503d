/*
 * Opens the remote-content dialog with fixed window flags and sends its document-loaded event to
 * the base class's timing variant.
 */
#include "browser/ZmHtm_DlgGoogleAnalytics.h"

ZmHtm_DlgGoogleAnalytics::ZmHtm_DlgGoogleAnalytics(LPCWSTR contentUrl)
    : ZmHtm_DlgRemoteContent(contentUrl, u"", false, kWindowFlags, 0) {}

ZmHtm_DlgGoogleAnalytics::~ZmHtm_DlgGoogleAnalytics() = default;

void ZmHtm_DlgGoogleAnalytics::OnDocumentLoaded(UINT uid) { OnDocumentLoadedTimingTheContent(uid); }
