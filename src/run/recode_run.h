#pragma once

#include "run/file_system.h"
#include "run/given_names.h"
#include "run/recode_options.h"
#include "run/run_sink.h"

namespace zorvint {

// One pass over the source folder's MP3 files, in ascending order of their
// names without regard to case. Returns when every file is done or the sink
// asked to stop.
void RecodeRun(const RecodeOptions& options, RunSink& sink);
void RecodeRun(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem);
// With the names given to copies in the output folder kept in givenNames, for
// runs of several source folders into one output folder that are one run to
// the user.
void RecodeRun(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem, GivenNames& givenNames);

}  // namespace zorvint
