// Measures the recode run against what the system calls alone cost, against
// a TagLib program and cp doing the same work, and the window's cost per
// row. Every figure is a ratio to a baseline measured in the same run, in
// interleaved rounds, since the machines this runs on are shared and noisy.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "corpus.h"
#include "counting_sink.h"
#include "cli_bench.h"
#include "cp_peer.h"
#include "floor_loops.h"
#include "options.h"
#include "page_cache.h"
#include "result_checks.h"
#include "rounds.h"
#include "run/flush_written.h"
#include "run/recode_run.h"
#include "scratch_folder.h"
#include "taglib_peer.h"
#include "window_bench.h"

namespace zorvint::bench {
namespace {

namespace fs = std::filesystem;

RecodeOptions InPlaceOptions(const fs::path& folder) {
  RecodeOptions options;
  options.SourceFolder = folder;
  return options;
}

RecodeOptions CopyOptions(const fs::path& source, const fs::path& output) {
  RecodeOptions options;
  options.SourceFolder = source;
  options.OutputFolder = output;
  options.RecodeNames = true;
  return options;
}

struct Summary {
  std::optional<double> inPlaceToFloor, tagLibToInPlace, copyToFloor, copyToCp, windowToNull, bytesPerRow, scale;
  std::optional<double> commandLineToNull, updateSecondToFirst, id3v2ToId3v1;
};

std::string Figure(const std::optional<double>& value, const char* format = "%.2f") {
  if (!value) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

class Benchmark {
 public:
  Benchmark(const BenchOptions& options, int& argc, char** argv)
      : options_(options), argc_(argc), argv_(argv), scratch_(options.parent) {}

  int Run() {
    PrintSetting();
    if (options_.inPlace) InPlace();
    if (options_.copy) Copy();
    if (options_.window) Window();
    if (options_.commandLine)
      summary_.commandLineToNull = CommandLineToNullSink(scratch_.path() / "cli", options_.smallFiles,
                                                         options_.fileSize, [this](auto&&... arguments) {
                                                           return Measure(arguments...);
                                                         });
    if (options_.commandLine)
      summary_.updateSecondToFirst = UpdateSecondRunToFirst(
          scratch_.path() / "update", options_.copyFiles, options_.copySize,
          [this](auto&&... arguments) { return Measure(arguments...); });
    if (options_.commandLine)
      summary_.id3v2ToId3v1 = Id3v2InPlaceToId3v1Only(scratch_.path() / "id3v2", options_.smallFiles,
                                                      options_.fileSize, [this](auto&&... arguments) {
                                                        return Measure(arguments...);
                                                      });
    std::printf("\nsummary: inplace/floor=%s taglib/inplace=%s copy/floor=%s copy/cp=%s window/null=%s "
                "bytes/row=%s scale50k/10k=%s cli/null=%s update2nd/1st=%s id3v2/inplace=%s\n",
                Figure(summary_.inPlaceToFloor).c_str(), Figure(summary_.tagLibToInPlace).c_str(),
                Figure(summary_.copyToFloor).c_str(), Figure(summary_.copyToCp).c_str(),
                Figure(summary_.windowToNull).c_str(), Figure(summary_.bytesPerRow, "%.0f").c_str(),
                Figure(summary_.scale).c_str(), Figure(summary_.commandLineToNull).c_str(), Figure(summary_.updateSecondToFirst).c_str(),
                Figure(summary_.id3v2ToId3v1).c_str());
    return 0;
  }

 private:
  void PrintSetting() {
    std::printf("corpus under %s\n", scratch_.path().c_str());
    if (options_.coldCache) {
      std::string reason;
      coldCache_ = DropCaches(reason);
      if (!coldCache_) std::printf("cold-cache rounds left out: %s (they need root)\n", reason.c_str());
    } else {
      std::printf("cold-cache rounds left out (asked for)\n");
    }
    std::printf("targets: inplace/floor <= 1.10, copy/floor <= 1.05, window/null <= 1.20, bytes/row <= 1024, "
                "scale50k/10k <= 5.50 (large/small folder when the sizes are changed), cli/null <= 1.05, "
                "id3v2/inplace <= 1.50\n");
    std::fflush(stdout);
  }

  // Warm rounds, then cold ones where the caches can be dropped. Returns the
  // warm figures.
  std::vector<Timing> Measure(const std::string& title, const std::vector<Variant>& variants, std::size_t items,
                              const char* itemName) {
    auto warm = RunRounds(variants, options_.rounds, Cache::Warm, scratch_.path());
    PrintTimings(title + ", warm cache", variants, warm, items, itemName);
    PrintRatios(variants, warm);
    if (coldCache_) {
      auto cold = RunRounds(variants, options_.rounds, Cache::Cold, scratch_.path());
      PrintTimings(title + ", cold cache", variants, cold, items, itemName);
      PrintRatios(variants, cold);
    }
    return warm;
  }

  static void PrintRatios(const std::vector<Variant>& variants, const std::vector<Timing>& timings) {
    for (std::size_t i = 1; i < variants.size(); ++i)
      std::printf("  %s / %s = %.2f\n", variants[0].name.c_str(), variants[i].name.c_str(),
                  Ratio(timings[0], timings[i]));
    std::fflush(stdout);
  }

  Variant RecodeInPlace(const Corpus& corpus, testing::CountingSink& sink) {
    return {"RecodeRun, null sink",
            [&] {
              corpus.RestoreTags();
              sink = {};
            },
            [&] { FlushWritten(RecodeRun(InPlaceOptions(corpus.folder()), sink), sink); },
            [&] {
              CheckRun(sink, corpus.files());
              CheckRecodedInPlace(corpus, "RecodeRun");
            }};
  }

  Variant FloorInPlace(const Corpus& corpus) {
    return {"floor (system calls)", [&] { corpus.RestoreTags(); },
            [&] {
              if (InPlaceFloor(corpus.folder()) != corpus.files()) throw std::runtime_error("floor missed files");
            },
            [&] { CheckRecodedInPlace(corpus, "the floor loop"); }};
  }

  void InPlace() {
    const Corpus small(scratch_.path() / "inplace-small", options_.smallFiles, options_.fileSize);
    testing::CountingSink sink;
    const std::vector<Variant> variants = {
        RecodeInPlace(small, sink),
        FloorInPlace(small),
        // The run flushes once at its end; so do the floor and, here, TagLib.
        {"TagLib, one syncfs", [&] { small.RestoreTags(); },
         [&] {
           if (TagLibRecodeFolder(small.folder()) != small.files()) throw std::runtime_error("TagLib missed files");
           SyncFileSystem(small.folder());
         },
         [&] { CheckRecodedInPlace(small, "TagLib"); }},
    };
    const auto timings = Measure(Title("in place", small), variants, small.files(), "file");
    summary_.inPlaceToFloor = Ratio(timings[0], timings[1]);
    summary_.tagLibToInPlace = Ratio(timings[2], timings[0]);
    const double smallRun = timings[0].Median(), smallFloor = timings[1].Median();
    fs::remove_all(small.folder());

    const Corpus large(scratch_.path() / "inplace-large", options_.largeFiles, options_.fileSize);
    const std::vector<Variant> largeVariants = {RecodeInPlace(large, sink), FloorInPlace(large)};
    const auto largeTimings = Measure(Title("in place", large), largeVariants, large.files(), "file");
    summary_.scale = largeTimings[0].Median() / smallRun;
    // The floor's own growth is the file system's: what the run cannot undercut.
    std::printf("  scale %zu/%zu files: RecodeRun %.2f, floor %.2f (files %.2f)\n", large.files(), small.files(),
                *summary_.scale, largeTimings[1].Median() / smallFloor,
                static_cast<double>(large.files()) / static_cast<double>(small.files()));
    fs::remove_all(large.folder());
  }

  void Copy() {
    const Corpus source(scratch_.path() / "copy-source", options_.copyFiles, options_.copySize);
    const fs::path output = scratch_.path() / "copy-output";
    fs::create_directories(output);
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < source.files(); ++i) paths.push_back(source.path(i));
    testing::CountingSink sink;
    const auto checkCopies = [&](bool recoded, const char* who) {
      CheckCopies(output, source.files(), source.fileSize(), recoded, who);
    };
    const std::vector<Variant> variants = {
        {"RecodeRun copy, null sink",
         [&] {
           EmptyFolder(output);
           sink = {};
         },
         [&] {
           FlushWritten(RecodeRun(CopyOptions(source.folder(), output), sink), sink);
         },
         [&] {
           CheckRun(sink, source.files());
           checkCopies(true, "RecodeRun");
         }},
        {"floor (copy_file_range)", [&] { EmptyFolder(output); },
         [&] {
           if (CopyFloor(source.folder(), output) != source.files()) throw std::runtime_error("floor missed files");
         },
         [&] { checkCopies(true, "the floor loop"); }},
        {"cp, one syncfs", [&] { EmptyFolder(output); },
         [&] {
           CopyWithCp(paths, output);
           SyncFileSystem(output);
         },
         [&] { checkCopies(false, "cp"); }},
    };
    const auto timings = Measure(Title("copy mode", source), variants, source.files(), "file");
    summary_.copyToFloor = Ratio(timings[0], timings[1]);
    summary_.copyToCp = Ratio(timings[0], timings[2]);
    if (source.FilesWithOriginalTag() != source.files()) throw std::runtime_error("a source file was changed");
    fs::remove_all(output);
    fs::remove_all(source.folder());
  }

  void Window() {
    auto window = MakeWindowUnderTest(argc_, argv_);
    if (!window) {
      std::printf("\nthe window's figures are left out: the program was built without the window\n");
      return;
    }
    const Corpus corpus(scratch_.path() / "window", options_.windowFiles, options_.fileSize);
    testing::CountingSink sink;
    const std::vector<Variant> variants = {
        {"Form1's button, window as sink",
         [&] {
           corpus.RestoreTags();
           window->Recreate();
         },
         [&] { window->RunInPlace(corpus.folder()); },
         [&] {
           if (window->RowsShown() != corpus.files()) throw std::runtime_error("the window missed rows");
           CheckRecodedInPlace(corpus, "RecodeRun");
         }},
        RecodeInPlace(corpus, sink),
    };
    const auto timings = Measure(Title("the window", corpus), variants, corpus.files(), "file");
    summary_.windowToNull = Ratio(timings[0], timings[1]);
    window.reset();
    fs::remove_all(corpus.folder());

    summary_.bytesPerRow = BytesPerRowInChild(options_.listRows);
    std::printf("\nthe window's list holding %zu rows: %s bytes of peak resident memory per row\n",
                options_.listRows, Figure(summary_.bytesPerRow, "%.0f").c_str());
  }

  static std::string Title(const char* what, const Corpus& corpus) {
    return std::string(what) + ": " + std::to_string(corpus.files()) + " files of " +
           std::to_string(corpus.fileSize()) + " bytes";
  }

  const BenchOptions& options_;
  int& argc_;
  char** argv_;
  ScratchFolder scratch_;
  bool coldCache_ = false;
  Summary summary_;
};

}  // namespace
}  // namespace zorvint::bench

int main(int argc, char** argv) {
  using namespace zorvint::bench;
  std::string error;
  const auto options = ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "zorvint_bench: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  if (options->help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  try {
    if (options->measureRows) {
      if (const auto bytes = MeasureBytesPerRow(argc, argv, *options->measureRows)) std::printf("%.1f\n", *bytes);
      return 0;
    }
    return Benchmark(*options, argc, argv).Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zorvint_bench: %s\n", failure.what());
    return 1;
  }
}
