#pragma once

// Every sentence the program shows about a run, in Russian, in one place:
// the windows and the command line take them from here. UTF-8.

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "run/run_sink.h"

namespace zorvint {

// How a window shows a message box: its icon and its sound.
enum class MessageKind { Warning, Information };

// For a warning box: which folder, and why no file was processed.
// nothingChanged: no file was changed before it either, which is so for
// every failure at a run's start; a walk over a tree knows otherwise.
std::string RunFailureText(const RunFailure& failure, bool nothingChanged = true);
// For the Title column of a failed file's row: short, with the reason.
std::string FileFailureText(const FileFailure& failure);
// For the box at the end of a run in which some files failed.
std::string FailedFilesText(std::size_t failed, std::size_t inAll);
// The system's reason, as a lower-case phrase without a full stop.
std::string ReasonText(const std::error_code& error);
// A path as the user would type it, decoded as the run decodes names.
std::string PathText(const std::filesystem::path& path);

std::string ProgressTitle();
std::string ProgressText(std::size_t done, std::size_t inAll);
// While what a run wrote is put onto the device.
std::string FlushingText();
std::string CancelText();
std::string OkText();

}  // namespace zorvint
