#pragma once

// Every sentence the window shows about a run, in Russian, in one place.

#include <QString>
#include <cstddef>
#include <system_error>

#include "run/run_sink.h"

namespace zorvint {

// For a warning box: which folder, and why no file was processed.
QString RunFailureText(const RunFailure& failure);
// For the Title column of a failed file's row: short, with the reason.
QString FileFailureText(const FileFailure& failure);
// For the box at the end of a run in which some files failed.
QString FailedFilesText(std::size_t failed, std::size_t inAll);
// The system's reason, as a lower-case phrase without a full stop.
QString ReasonText(const std::error_code& error);

QString ProgressTitle();
QString ProgressText(std::size_t done, std::size_t inAll);
QString CancelText();
QString OkText();

}  // namespace zorvint
