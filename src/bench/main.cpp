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

// Read-ahead keeps the default of RecodeOptions unless it is turned off here; 0 files is the
// setting behind the sequential variant.
RecodeOptions InPlaceOptions(const fs::path& folder, bool readAhead = true) {
  RecodeOptions options;
  options.SourceFolder = folder;
  if (!readAhead) options.ReadAheadFiles = 0;
  return options;
}

RecodeOptions CopyOptions(const fs::path& source, const fs::path& output) {
  RecodeOptions options;
  options.SourceFolder = source;
  options.OutputFolder = output;
  options.RecodeNames = true;
  return options;
}

// Where a group's corpus lies: the disk (the scratch folder's file system)
// or a tmpfs, which has no device below it, so its figures are the system
// calls' alone. Caches are dropped only for the disk: a tmpfs is its cache.
struct Place {
  const char* name;
  fs::path folder;
  bool dropsCaches;
};

// A group's figures on one place.
struct PlaceFigures {
  // A figure stays empty when its rounds were left out, and Figure prints it as n/a. The cold ones
  // therefore stay empty on a tmpfs.
  std::optional<double> inPlaceToFloor, copyToFloor, warmToSequential, coldToFloor, coldToSequential;
};

struct Summary {
  PlaceFigures disk, tmpfs;
  std::optional<double> tagLibToInPlace, copyToCp, windowToNull, bytesPerRow, scale;
  std::optional<double> commandLineToNull, updateSecondToFirst, id3v2ToId3v1;
};

// The format must take exactly one double. A text longer than 31 characters would be cut, not
// overflow the buffer.
std::string Figure(const std::optional<double>& value, const char* format = "%.2f") {
  if (!value) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

// Runs the chosen groups one after another and gathers their ratios in summary_. PrintSetting has
// to come first, because it fills places_ and decides about cold rounds. After that places_ must
// not change: groups hold references to its elements, and the first element's address is what
// marks the disk. A group builds its corpus, describes the competing programs as variants, has
// Measure time them and then removes its files.
class Benchmark {
 public:
  Benchmark(const BenchOptions& options, int& argc, char** argv)
      : options_(options), argc_(argc), argv_(argv), scratch_(options.parent) {}

  int Run() {
    PrintSetting();
    for (const Place& place : places_) {
      if (options_.inPlace) InPlace(place);
      if (options_.copy) Copy(place);
    }
    // Comes after the loop because it divides by the medians that InPlace stored for the disk;
    // both depend on the same option, so they are never missing here.
    if (options_.inPlace) Scale();
    if (options_.window) Window();
    if (options_.commandLine)
      summary_.commandLineToNull = CommandLineToNullSink(scratch_.path() / "cli", options_.smallFiles,
                                                         options_.fileSize, [this](auto&&... arguments) {
                                                           // Four arguments select the shorter Measure, which
                                                           // works on the disk and returns the warm timings.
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
    const PlaceFigures &disk = summary_.disk, &tmpfs = summary_.tmpfs;
    std::printf("\nsummary: inplace/floor=%s inplace/floor@tmpfs=%s warm/seq=%s warm/seq@tmpfs=%s cold/floor=%s "
                "cold/seq=%s taglib/inplace=%s copy/floor=%s copy/floor@tmpfs=%s copy/cp=%s window/null=%s "
                "bytes/row=%s scale50k/10k=%s cli/null=%s update2nd/1st=%s id3v2/inplace=%s\n",
                Figure(disk.inPlaceToFloor).c_str(), Figure(tmpfs.inPlaceToFloor).c_str(),
                Figure(disk.warmToSequential).c_str(), Figure(tmpfs.warmToSequential).c_str(),
                Figure(disk.coldToFloor).c_str(), Figure(disk.coldToSequential).c_str(),
                Figure(summary_.tagLibToInPlace).c_str(), Figure(disk.copyToFloor).c_str(),
                Figure(tmpfs.copyToFloor).c_str(), Figure(summary_.copyToCp).c_str(),
                Figure(summary_.windowToNull).c_str(), Figure(summary_.bytesPerRow, "%.0f").c_str(),
                Figure(summary_.scale).c_str(), Figure(summary_.commandLineToNull).c_str(), Figure(summary_.updateSecondToFirst).c_str(),
                Figure(summary_.id3v2ToId3v1).c_str());
    // The targets are printed for the reader and not enforced: a missed one still ends with 0,
    // while a wrong result in a round throws and main returns 1.
    return 0;
  }

 private:
  void PrintSetting() {
    std::printf("corpus under %s (disk)\n", scratch_.path().c_str());
    if (options_.coldCache) {
      std::string reason;
      // Tried once up front, so a missing permission costs one message here instead of a failure
      // in the middle of the rounds.
      coldCache_ = DropCaches(reason);
      if (!coldCache_) std::printf("cold-cache rounds left out: %s (they need root)\n", reason.c_str());
    } else {
      std::printf("cold-cache rounds left out (asked for)\n");
    }
    // The disk must be the first entry: FiguresOf, InPlace, Copy and the shorter Measure all take
    // the front element for it.
    places_.push_back({"disk", scratch_.path(), true});
    if (options_.tmpfs) {
      std::string reason;
      // A folder that is not on a tmpfs leaves the second place out, since its figures would
      // include a device and be printed under the wrong name.
      if (IsTmpfs(options_.tmpfsParent, reason)) {
        tmpfsScratch_.emplace(options_.tmpfsParent);
        places_.push_back({"tmpfs", tmpfsScratch_->path(), false});
        std::printf("corpus also under %s (tmpfs)\n", tmpfsScratch_->path().c_str());
      } else {
        std::printf("tmpfs rounds left out: %s\n", reason.c_str());
      }
    }
    std::printf("targets: inplace/floor <= 1.00 warm on both, warm/seq <= 1.02, cold/seq <= 0.40 on a disk, "
                "copy/floor <= 1.05 on tmpfs, window/null <= 1.20, bytes/row <= 1024, scale50k/10k <= 5.50 "
                "(large/small folder when the sizes are changed), cli/null <= 1.05, id3v2/inplace <= 1.50\n");
    // Flushed so that the setting shows before the long rounds start, even when the output goes to
    // a pipe.
    std::fflush(stdout);
  }

  // For groups that run on the disk alone. Cold rounds are still run and printed when possible,
  // but their timings are not passed on.
  std::vector<Timing> Measure(const std::string& title, const std::vector<Variant>& variants, std::size_t items,
                              const char* itemName) {
    return Measure(title, variants, items, itemName, places_.front()).warm;
  }

  struct Timings {
    std::vector<Timing> warm, cold;  // cold is empty where caches are not dropped
  };

  // Warm rounds, then cold ones where the place's caches can be dropped.
  Timings Measure(const std::string& title, const std::vector<Variant>& variants, std::size_t items,
                  const char* itemName, const Place& place) {
    // The timings keep the order of the variants, and callers pick them by index. The variant
    // being judged must therefore be the first, as the ratios are formed from it.
    Timings timings;
    timings.warm = RunRounds(variants, options_.rounds, Cache::Warm, place.folder);
    PrintTimings(title + " (" + place.name + "), warm cache", variants, timings.warm, items, itemName);
    PrintRatios(variants, timings.warm);
    // Both conditions count: coldCache_ says that dropping caches was asked for and worked,
    // dropsCaches that it means something for this place. If either is false, cold stays empty and
    // callers must test for that before indexing.
    if (coldCache_ && place.dropsCaches) {
      timings.cold = RunRounds(variants, options_.rounds, Cache::Cold, place.folder);
      PrintTimings(title + " (" + place.name + "), cold cache", variants, timings.cold, items, itemName);
      PrintRatios(variants, timings.cold);
    }
    return timings;
  }

  // Compares addresses, so place must be the element of places_ itself. A copy of the disk's entry
  // would have its figures stored under tmpfs.
  PlaceFigures& FiguresOf(const Place& place) { return &place == &places_.front() ? summary_.disk : summary_.tmpfs; }

  // Starts at 1 because the first variant is the numerator throughout. A run of 90 ms against a
  // floor of 100 ms prints 0.90, so less than 1 means that the first one is faster.
  static void PrintRatios(const std::vector<Variant>& variants, const std::vector<Timing>& timings) {
    for (std::size_t i = 1; i < variants.size(); ++i)
      std::printf("  %s / %s = %.2f\n", variants[0].name.c_str(), variants[i].name.c_str(),
                  Ratio(timings[0], timings[i]));
    std::fflush(stdout);
  }

  // The closures keep references to corpus and sink, so both must outlive the variant; readAhead
  // is a parameter and is copied. Setup puts the tags back and resets the sink, which lets the
  // check compare the counts of a single round with the number of files.
  Variant RecodeInPlace(const Corpus& corpus, testing::CountingSink& sink, bool readAhead = true) {
    return {readAhead ? "RecodeRun, null sink" : "RecodeRun, no read-ahead",
            [&] {
              corpus.RestoreTags();
              // Without this the counts of earlier rounds would add up and CheckRun would be given
              // a sink that covers more than one run.
              sink = {};
            },
            [&, readAhead] { FlushWritten(RecodeRun(InPlaceOptions(corpus.folder(), readAhead), sink), sink); },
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

  void InPlace(const Place& place) {
    const Corpus small(place.folder / "inplace-small", options_.smallFiles, options_.fileSize);
    // A sink for each of the two RecodeRun variants, so that the rounds of one cannot disturb the
    // counts the other is checked by.
    testing::CountingSink sink, sequentialSink;
    // The positions matter: 0 is the run, 1 the floor, 2 the run without read-ahead and 3, on the
    // disk, TagLib. The ratios below use these numbers, so a new variant belongs at the end.
    std::vector<Variant> variants = {
        RecodeInPlace(small, sink),
        FloorInPlace(small),
        RecodeInPlace(small, sequentialSink, false),
    };
    // The run flushes once at its end; so do the floor and, here, TagLib.
    const bool withTagLib = &place == &places_.front();
    if (withTagLib)
      variants.push_back({"TagLib, one syncfs", [&] { small.RestoreTags(); },
                          [&] {
                            if (TagLibRecodeFolder(small.folder()) != small.files())
                              throw std::runtime_error("TagLib missed files");
                            SyncFileSystem(small.folder());
                          },
                          [&] { CheckRecodedInPlace(small, "TagLib"); }});
    const Timings timings = Measure(Title("in place", small), variants, small.files(), "file", place);
    PlaceFigures& figures = FiguresOf(place);
    figures.inPlaceToFloor = Ratio(timings.warm[0], timings.warm[1]);
    figures.warmToSequential = Ratio(timings.warm[0], timings.warm[2]);
    // On a tmpfs, or when caches could not be dropped, there is nothing to index and the cold
    // figures stay empty.
    if (!timings.cold.empty()) {
      figures.coldToFloor = Ratio(timings.cold[0], timings.cold[1]);
      figures.coldToSequential = Ratio(timings.cold[0], timings.cold[2]);
    }
    if (withTagLib) {
      // The other way round from the ratios above: here the run is the divisor, so 3.00 means that
      // TagLib takes three times as long.
      summary_.tagLibToInPlace = Ratio(timings.warm[3], timings.warm[0]);
      smallRun_ = timings.warm[0].Median();
      smallFloor_ = timings.warm[1].Median();
    }
    fs::remove_all(small.folder());
  }

  // The large folder on the disk only: its growth against the small one's.
  void Scale() {
    const Place& place = places_.front();
    const Corpus large(place.folder / "inplace-large", options_.largeFiles, options_.fileSize);
    testing::CountingSink sink;
    const std::vector<Variant> largeVariants = {RecodeInPlace(large, sink), FloorInPlace(large)};
    const auto largeTimings = Measure(Title("in place", large), largeVariants, large.files(), "file", place).warm;
    // Divides medians of two separate measurements. With 10000 and 50000 files, 100 ms and 520 ms
    // give 5.20, where purely linear growth would give 5.00.
    summary_.scale = largeTimings[0].Median() / smallRun_;
    // The floor's own growth is the file system's: what the run cannot undercut.
    std::printf("  scale %zu/%zu files: RecodeRun %.2f, floor %.2f (files %.2f)\n", large.files(),
                options_.smallFiles, *summary_.scale, largeTimings[1].Median() / smallFloor_,
                static_cast<double>(large.files()) / static_cast<double>(options_.smallFiles));
    fs::remove_all(large.folder());
  }

  void Copy(const Place& place) {
    const Corpus source(place.folder / "copy-source", options_.copyFiles, options_.copySize);
    const fs::path output = place.folder / "copy-output";
    fs::create_directories(output);
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < source.files(); ++i) paths.push_back(source.path(i));
    testing::CountingSink sink;
    // The flag says whether the copies should carry recoded tags. cp copies the bytes as they are,
    // so its check passes false.
    const auto checkCopies = [&](bool recoded, const char* who) {
      CheckCopies(output, source.files(), source.fileSize(), recoded, who);
    };
    // Every variant empties the output folder first. The floor needs this because it refuses to
    // overwrite a file, and leftovers would also change the work of the others.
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
    const auto timings = Measure(Title("copy mode", source), variants, source.files(), "file", place).warm;
    FiguresOf(place).copyToFloor = Ratio(timings[0], timings[1]);
    // cp is timed and its ratio printed on both places, but the summary takes the disk's figure.
    if (&place == &places_.front()) summary_.copyToCp = Ratio(timings[0], timings[2]);
    // Copy mode must leave its source alone. One check after the last round is enough, as nothing
    // in this group puts the source's tags back.
    if (source.FilesWithOriginalTag() != source.files()) throw std::runtime_error("a source file was changed");
    fs::remove_all(output);
    fs::remove_all(source.folder());
  }

  void Window() {
    // Made before the corpus, so a build without the window returns before any files are written.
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
           // The count must match exactly, so rows left over from an earlier round would fail the
           // check as surely as missing ones.
           if (window->RowsShown() != corpus.files()) throw std::runtime_error("the window missed rows");
           CheckRecodedInPlace(corpus, "RecodeRun");
         }},
        RecodeInPlace(corpus, sink),
    };
    const auto timings = Measure(Title("the window", corpus), variants, corpus.files(), "file");
    summary_.windowToNull = Ratio(timings[0], timings[1]);
    // The window is destroyed before its folder is removed and before the child process is
    // started.
    window.reset();
    fs::remove_all(corpus.folder());

    // Peak resident memory never falls again within a process, and the rounds above have already
    // raised it here. A child process starts with a peak of its own.
    summary_.bytesPerRow = BytesPerRowInChild(options_.listRows);
    std::printf("\nthe window's list holding %zu rows: %s bytes of peak resident memory per row\n",
                options_.listRows, Figure(summary_.bytesPerRow, "%.0f").c_str());
  }

  static std::string Title(const char* what, const Corpus& corpus) {
    return std::string(what) + ": " + std::to_string(corpus.files()) + " files of " +
           std::to_string(corpus.fileSize()) + " bytes";
  }

  // Refers to the options held by main, as argc_ refers to main's own argc; both outlive this
  // object.
  const BenchOptions& options_;
  int& argc_;
  char** argv_;
  ScratchFolder scratch_;
  std::optional<ScratchFolder> tmpfsScratch_;
  std::vector<Place> places_;
  bool coldCache_ = false;
  Summary summary_;
  // The small in-place folder's medians on the disk, for the large one's growth.
  double smallRun_ = 0, smallFloor_ = 0;
};

}  // namespace
}  // namespace zorvint::bench

int main(int argc, char** argv) {
  using namespace zorvint::bench;
  std::string error;
  const auto options = ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "zorvint_bench: %s\n%s", error.c_str(), UsageText());
    // Exit code 2 stands for wrong arguments, 1 for a failure while measuring and 0 for a finished
    // run or the help text.
    return 2;
  }
  if (options->help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  try {
    // Handled before a Benchmark exists, so no scratch folder is made. The number is the sole
    // output; when there is no figure nothing is printed, and the exit code is 0 either way.
    if (options->measureRows) {
      if (const auto bytes = MeasureBytesPerRow(argc, argv, *options->measureRows)) std::printf("%.1f\n", *bytes);
      return 0;
    }
    // Constructed inside the try block, so a scratch folder that cannot be made is reported like
    // any other failure.
    return Benchmark(*options, argc, argv).Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zorvint_bench: %s\n", failure.what());
    return 1;
  }
}
