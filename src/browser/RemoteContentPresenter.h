#pragma once

// The application's presenter of remote content addressed by element: it keeps the one analytics dialog,
// which lives until the next analytics request replaces it.

#include <memory>
#include <string>

class ZmHtm_DlgGoogleAnalytics;

class RemoteContentPresenter {
 public:
  RemoteContentPresenter();
  ~RemoteContentPresenter();
  RemoteContentPresenter(const RemoteContentPresenter&) = delete;
  RemoteContentPresenter& operator=(const RemoteContentPresenter&) = delete;

  // Destroys the previous analytics dialog and opens the address in a new one, shown or left hidden; 0.
  int ShowGoogleAnalyticsDialog(const std::u16string& url, bool show);
  // The dialog and its window go; at exit, when the application lets go of its windows.
  void DeleteAnalyticsDialog();
  // Null while there is none.
  ZmHtm_DlgGoogleAnalytics* AnalyticsDialog() const { return analyticsDialog_.get(); }

 private:
  std::unique_ptr<ZmHtm_DlgGoogleAnalytics> analyticsDialog_;
};
