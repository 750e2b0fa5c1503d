#include "browser/RemoteContentPresenter.h"

#include "browser/ZmHtm_DlgGoogleAnalytics.h"
#include "win32/WindowStyles.h"

RemoteContentPresenter::RemoteContentPresenter() = default;

RemoteContentPresenter::~RemoteContentPresenter() = default;

void RemoteContentPresenter::DeleteAnalyticsDialog() { analyticsDialog_.reset(); }

int RemoteContentPresenter::ShowGoogleAnalyticsDialog(const std::u16string& url, bool show) {
  DeleteAnalyticsDialog();
  analyticsDialog_ = std::make_unique<ZmHtm_DlgGoogleAnalytics>(url.c_str());
  analyticsDialog_->CreatePage(ZmHtm_DlgGoogleAnalytics::kPage, ZmHtm_DlgGoogleAnalytics::kWindowFlags);
  // The dialog may show itself once created; the analytics one does its work unseen unless asked to show.
  analyticsDialog_->ShowWindow(show ? SW_SHOW : SW_HIDE);
  return 0;
}
