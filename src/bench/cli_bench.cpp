/*
 * Measures the command-line program inside this process, against a bare RecodeRun and against its
 * own repeated --update run. Each comparison builds a Corpus, describes the contenders as variants
 * made of a preparing step, the work itself and a check, and hands them to the caller's measure
 * function. It then deletes its files and returns a ratio of two timings. The steps share the
 * corpus, exit codes and sink by reference, so these have to outlive the call to measure.
 */
#include "cli_bench.h"

#include <fstream>
#include <stdexcept>

#include "cli/cli_program.h"
#include "corpus.h"
#include "counting_sink.h"
#include "run/flush_written.h"
#include "run/recode_run.h"

namespace zorvint::bench {
namespace {

// The program as a shell starts it, but in this process: its output goes to
// /dev/null through a real stream, and standard error is no terminal.
Variant CommandLine(const Corpus& corpus, const char* name, std::vector<std::string> arguments, int& exitCode) {
  return {name, [&] { corpus.RestoreTags(); },
          [&, arguments] {
            std::ofstream out("/dev/null"), err("/dev/null");
            Console console{out, err};
            const auto fileSystem = MakeNativeFileSystem();
            exitCode = RunCommandLine(arguments, console, *fileSystem);
          },
          [&] {
            // An exit code of 0 is not enough: every original tag holds Russian letters, so one
            // file still carrying its original tag shows that the run skipped it.
            if (exitCode != 0) throw std::runtime_error(std::string(name) + " ended with " + std::to_string(exitCode));
            if (corpus.FilesWithOriginalTag() != 0) throw std::runtime_error(std::string(name) + " left files unchanged");
          }};
}

}  // namespace

std::optional<double> CommandLineToNullSink(const std::filesystem::path& folder, std::size_t files,
                                            std::size_t fileSize, const MeasureRounds& measure) {
  const Corpus corpus(folder, files, fileSize);
  testing::CountingSink sink;
  // Starts at -1 so that a check can pass only after a run has really stored its 0.
  int tableExit = -1, jsonExit = -1;
  RecodeOptions options;
  options.SourceFolder = corpus.folder();
  const std::string source = corpus.folder().string();
  const std::vector<Variant> variants = {
      CommandLine(corpus, "zorvint-cli, table", {"zorvint-cli", source}, tableExit),
      {"RecodeRun, null sink",
       [&] {
         corpus.RestoreTags();
         sink = {};
       },
       [&] { FlushWritten(RecodeRun(options, sink), sink); },
       [&] {
         if (sink.rows != corpus.files() || corpus.FilesWithOriginalTag() != 0)
           throw std::runtime_error("RecodeRun did not recode every file");
       }},
      CommandLine(corpus, "zorvint-cli --json", {"zorvint-cli", "--json", source}, jsonExit),
  };
  // The timings are read by position in variants: 0 is the table, 1 the null sink. The JSON
  // variant is measured as well but stays out of the ratio, so it has to remain behind these two.
  const auto timings = measure("the command line, in place, " + std::to_string(corpus.files()) + " files", variants,
                               corpus.files(), "file");
  std::filesystem::remove_all(corpus.folder());
  return Ratio(timings[0], timings[1]);
}

std::optional<double> UpdateSecondRunToFirst(const std::filesystem::path& folder, std::size_t files,
                                             std::size_t fileSize, const MeasureRounds& measure) {
  // Sources and copies sit side by side under folder, so emptying the output leaves the sources
  // alone, and one remove_all at the end takes both.
  const Corpus corpus(folder / "source", files, fileSize);
  const std::filesystem::path output = folder / "output";
  const std::vector<std::string> arguments = {"zorvint-cli", "--update", "--json", "--copy-to", output.string(),
                                              corpus.folder().string()};
  int exitCode = -1;
  const auto run = [&] {
    std::ofstream out("/dev/null"), err("/dev/null");
    Console console{out, err};
    const auto fileSystem = MakeNativeFileSystem();
    exitCode = RunCommandLine(arguments, console, *fileSystem);
  };
  // Counts the entries directly in the output folder. The iterator throws if the folder does not
  // exist, so the preparing steps create it first.
  const auto copies = [&] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(output)) ++count;
    return count;
  };
  const auto check = [&](const char* name) {
    return [&, name] {
      if (exitCode != 0) throw std::runtime_error(std::string(name) + " ended with " + std::to_string(exitCode));
      if (copies() != corpus.files()) throw std::runtime_error(std::string(name) + " did not leave every copy");
    };
  };
  const std::vector<Variant> variants = {
      {"first run, every file copied",
       [&] {
         std::filesystem::remove_all(output);
         std::filesystem::create_directory(output);
       },
       run, check("the first run")},
      {"second run, --update copies nothing",
       [&] {
         // Creating a folder that already exists is no error. If copies are missing, the program
         // is run once here to fill the folder, so the work that follows meets a full set of
         // copies whatever ran before.
         std::filesystem::create_directory(output);
         if (copies() != corpus.files()) run();
       },
       run, check("the second run")},
  };
  const auto timings =
      measure("zorvint-cli --update, " + std::to_string(corpus.files()) + " files", variants, corpus.files(), "file");
  std::filesystem::remove_all(folder);
  return Ratio(timings[1], timings[0]);
}

}  // namespace zorvint::bench
