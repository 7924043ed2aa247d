#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "run/run_sink.h"
#include "translit/encoding.h"

namespace zorvint::testing {

// Keeps everything a run tells; stops the run after stopAfter files when set,
// and calls afterFile once each file's step is over, so a test can change the
// folders between one file's step and the next.
class RecordingSink final : public RunSink {
 public:
  void AddRow(const ListRow& row) override { rows.push_back(row); }
  void ShowCopyGroup(bool visible) override { copyGroup.push_back(visible); }
  void RunFailed(const RunFailure& failure) override { runFailures.push_back(failure); }
  void FileFailed(const FileFailure& failure) override { fileFailures.push_back(failure); }
  bool Progress(std::size_t done, std::size_t inAll) override {
    progress.emplace_back(done, inAll);
    const bool goOn = !stopAfter || done < *stopAfter;
    if (afterFile) afterFile(done);
    return goOn;
  }

  std::vector<std::string> rowNames() const {
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(EncodeUtf8(row.Name));
    return names;
  }

  std::vector<ListRow> rows;
  std::vector<bool> copyGroup;
  std::vector<RunFailure> runFailures;
  std::vector<FileFailure> fileFailures;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  std::optional<std::size_t> stopAfter;
  std::function<void(std::size_t filesDone)> afterFile;
};

}  // namespace zorvint::testing
