#pragma once

#include <functional>
#include <system_error>

#include "run/file_system.h"
#include "run/run_result.h"
#include "run/run_sink.h"

namespace zorvint {

// Carries out one flush and returns its result. A window carries it out
// where it can keep painting and say what it waits for; by default it runs
// in the caller's thread.
using FlushCarrier = std::function<std::error_code(const std::function<std::error_code()>& flush)>;

// Puts what a run (or the runs over a tree) wrote onto the device: one flush
// per file system written to, since a flush covers the whole file system and
// costs far less once than per folder or per file. A run that wrote nothing
// flushes nothing. Each failed flush is told to sink as FlushFailed.
void FlushWritten(const RunResult& result, FileSystem& fileSystem, RunSink& sink, const FlushCarrier& carry = {});
// The same through the platform's own file system.
void FlushWritten(const RunResult& result, RunSink& sink, const FlushCarrier& carry = {});

}  // namespace zorvint
