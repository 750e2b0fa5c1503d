#pragma once

// A submit host whose user sends or cancels as the test says; it keeps each request it was shown, the form, and
// whether the request's file was there to send.

#include <vector>

#include "chest/ui/ChestSubmitHost.h"
#include "fs/WholeFiles.h"

namespace chest_ui_testing {

class RecordingSubmitHost final : public ChestSubmitHost {
 public:
  RecordingSubmitHost() { UseChestSubmitHost(this); }
  ~RecordingSubmitHost() override { UseChestSubmitHost(nullptr); }
  RecordingSubmitHost(const RecordingSubmitHost&) = delete;
  RecordingSubmitHost& operator=(const RecordingSubmitHost&) = delete;

  DWORD ShowSubmitFileDialog(settings::SubmitRequest& request, bool useHtml) override {
    fileThere.push_back(!request.path.empty() && fs::ReadWholeFile(request.path).has_value());
    request.result = sends ? 1 : 0;
    requests.push_back(request);
    html.push_back(useHtml);
    return 0;
  }

  bool sends = true;
  std::vector<settings::SubmitRequest> requests;
  std::vector<bool> html;
  std::vector<bool> fileThere;
};

}  // namespace chest_ui_testing
