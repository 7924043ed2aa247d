#pragma once

#include "run/file_system.h"
#include "run/recode_options.h"
#include "run/run_sink.h"

namespace zorvint {

// One pass over the source folder's MP3 files, in ascending order of their
// names without regard to case. Returns when every file is done or the sink
// asked to stop.
void RecodeRun(const RecodeOptions& options, RunSink& sink);
void RecodeRun(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem);

}  // namespace zorvint
