#pragma once

// The command line's own sentences, in Russian, UTF-8; those it shares with
// the windows come from ui/form/messages.h.

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "run/run_sink.h"

namespace zorvint {

// One line each, for standard error before the program ends with 2.
std::string MissingSourceText();
std::string UnknownArgumentText(const std::string& argument);
std::string MissingFolderAfterText(const std::string& option);
std::string MissingValueAfterText(const std::string& option);
std::string UnknownOptionText(const std::string& option);
std::string UnknownEncodingText(const std::string& name);
std::string UnknownSchemeText(const std::string& name);
std::string UpdateWithoutCopyText();
// A SOURCE that is a file but no MP3 file.
std::string NotMp3FileLine(const std::filesystem::path& file);
// OUTPUT was missing and its parent folder is there: made (or, in a dry run,
// to be made).
std::string CreatedOutputLine(const std::filesystem::path& folder, bool dryRun);
// OUTPUT could not be made: its parent is missing, or the system refused.
std::string OutputNotCreatedLine(const std::filesystem::path& folder, const std::error_code& error);
std::string ArgumentProblemText(const std::string& parserMessage);
std::string EmptySourceText();
std::string EmptyOutputText();
// A folder's run that cannot start, as the window tells it but on one line;
// nothingChanged as for RunFailureText.
std::string OneLineRunFailureText(const RunFailure& failure, bool nothingChanged = true);
// The same for the whole program, which then ends with 2.
std::string StartFailureLine(const RunFailure& failure);

// The table's first line: the columns of the window's list after the path.
std::string TableHeader();
// With --verbose, the column after them.
std::string WhyColumnHeader();
// After a field that lost characters to its width.
std::string CutMark();
// The temporary copies that interrupted runs had left and this run removed.
std::string TemporariesRemovedText(std::size_t count);

// With --verbose, why an unchanged file is: its tag had no letter to
// replace, or its copy was there already with the source's time and length.
std::string NoRussianLettersText();
std::string CopyUpToDateText();

// stop: empty, or why the run stopped before its end (StopText,
// OutputFailedText).
std::string SummaryText(std::size_t files, std::size_t failed, std::size_t changed, bool dryRun,
                        const std::string& stop = {});
// A run stopped by a signal (Ctrl+C is SIGINT).
std::string StopText(int signal);
// A run stopped because its output could not be written.
std::string OutputFailedText(const std::error_code& error);
// With --id3v2, after the summary: how many ID3v2 tags changed and how many were kept.
std::string Id3v2SummaryText(std::size_t recoded, std::size_t kept, bool dryRun);

// Why an ID3v2 tag, or a frame of it, was left as it was; empty when
// nothing was.
std::string Id3v2ReasonText(const Id3v2Result& result);

}  // namespace zorvint
