#pragma once

#include <functional>

#include "recording_sink.h"

namespace zorvint::testing {

// Keeps everything a run tells, as RecordingSink does, and calls afterFile
// once each file's step is over: a test changes the folders there, between
// one file's step and the next.
class HookedSink final : public RunSink {
 public:
  void AddRow(const ListRow& row) override { record.AddRow(row); }
  void ShowCopyGroup(bool visible) override { record.ShowCopyGroup(visible); }
  void RunFailed(const RunFailure& failure) override { record.RunFailed(failure); }
  void FileFailed(const FileFailure& failure) override { record.FileFailed(failure); }
  bool Progress(std::size_t done, std::size_t inAll) override {
    const bool goOn = record.Progress(done, inAll);
    if (afterFile) afterFile(done);
    return goOn;
  }

  RecordingSink record;
  std::function<void(std::size_t filesDone)> afterFile;
};

}  // namespace zorvint::testing
