#pragma once

#include "run/file_system.h"
#include "run/given_names.h"
#include "run/name_list.h"
#include "run/recode_options.h"
#include "run/run_result.h"
#include "run/run_sink.h"

namespace zorvint {

// One pass over the source folder's MP3 files, in ascending order of their
// names without regard to case. Returns when every file is done or the sink
// asked to stop, with what it wrote: the caller puts that onto the device
// (FlushWritten).
RunResult RecodeRun(const RecodeOptions& options, RunSink& sink);
RunResult RecodeRun(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem);
// The same over a listing of the source folder made already, as a walk over
// a tree makes it: the folders are the caller's to check, and the source
// folder is not listed again.
RunResult RecodeListedFiles(const RecodeOptions& options, const NameList& names, RunSink& sink,
                            FileSystem& fileSystem);
// With the names given to copies in the output folder kept in givenNames:
// for the runs of several source folders into one output folder, which are
// one run to the user.
RunResult RecodeListedFiles(const RecodeOptions& options, const NameList& names, RunSink& sink,
                            FileSystem& fileSystem, GivenNames& givenNames);

}  // namespace zorvint
