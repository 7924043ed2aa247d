// Every operation of a run made to fail in turn, through the file layer.
// A fault-free run of each scenario first counts the operations and marks
// where each file's step begins and ends; then the run is repeated once for
// each operation, with that one failing, on fresh folders, and what is on
// disk and what the sink heard is checked against the run's promise.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "case_folding_file_system.h"
#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "id3v2_bytes.h"
#include "recording_sink.h"
#include "run/flush_written.h"
#include "run/recode_run.h"
#include "temp_folder.h"
#include "translit/encoding.h"
#include "ui/form/messages.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

struct FileCase {
  std::string name;      // in the source folder, UTF-8
  std::string copyName;  // its copy's name
  Bytes before;
  // The bytes of an ID3v2 tag at its start, which a step whose undoing
  // failed may have changed too.
  std::size_t id3v2Room = 0;
};

struct Scenario {
  std::string name;
  bool copy;
  bool tagsFromNames;
  std::vector<FileCase> files;
  bool id3v2 = false;
  // In place, the ID3v2 tag outgrows its room: the file is rewritten into
  // a copy that takes its place.
  bool rewrittenInPlace = false;
  // The read-ahead changes which operations a step needs (a block read
  // ahead is not read again), never what a failing one leaves.
  bool readAhead = true;
};

struct Variant {
  const char* name;
  std::errc error;
  bool shortWrite;  // only meaningful when a write fails
  bool persistent;
};

// The run as a test sees it: what the sink heard, every operation and the
// ones that failed, and how many operations were done when each file ended.
struct Outcome {
  RecordingSink sink;
  std::vector<std::string> operations;
  std::vector<std::string> failed;
  std::vector<std::size_t> stepEnds;
};


std::vector<Scenario> Scenarios() {
  const std::string first = EncodeUtf8(U"Ветер - Песня.mp3"), second = EncodeUtf8(U"Звезда.mp3");
  const auto files = [&](Bytes a, Bytes b) {
    return std::vector<FileCase>{{first, "Veter - Pesnya.mp3", std::move(a)}, {second, "Zvezda.mp3", std::move(b)}};
  };
  const auto tagged = files(Concat(AudioBytes(300), TagBlock(kPesnya1251, kVeter1251, "Album", "1998", "", 12)),
                            Concat(AudioBytes(200), TagBlock(kZvezda1251)));
  const auto untagged = files(AudioBytes(300), AudioBytes(200));
  std::vector<Scenario> scenarios;
  for (bool copy : {false, true}) {
    scenarios.push_back({copy ? "copy, recoded tag" : "in place, recoded tag", copy, true, tagged});
    scenarios.push_back({copy ? "copy, built tag" : "in place, built tag", copy, true, untagged});
    scenarios.push_back({copy ? "copy, no tag" : "in place, no tag", copy, false, untagged});
  }

  // With the ID3v2 tag: UTF-16 that shrinks to ASCII in its room, or
  // Windows-1251 letters that grow past a tag without padding; the second
  // file has no ID3v1 tag and gets one built from its ID3v2 tag.
  const Bytes picture = Id3v2FrameBytes(3, {"APIC", Concat(BytesOf(std::string("\0image/png\0\3\0", 13)), AudioBytes(40))});
  const auto id3v2Files = [&](bool grows) {
    const Bytes title = Id3v2FrameBytes(3, {"TIT2", grows ? Latin1Text(kPesnya1251 + "\xD7") : Utf16Text({u"Песня"})});
    const Bytes artist = Id3v2FrameBytes(3, {"TPE1", Latin1Text(kVeter1251)});
    const Bytes first = Id3v2TagBytes({3, 0, {title, picture}, grows ? 0u : 16u});
    const Bytes second = Id3v2TagBytes({3, 0, {artist, title, picture}, grows ? 0u : 16u});
    std::vector<FileCase> cases = files(Concat(Concat(first, AudioBytes(300)), TagBlock(kPesnya1251, kVeter1251)),
                                        Concat(second, AudioBytes(200)));
    cases[0].id3v2Room = first.size();
    cases[1].id3v2Room = second.size();
    return cases;
  };
  for (bool copy : {false, true}) {
    for (bool grows : {false, true}) {
      Scenario scenario{"", copy, false, id3v2Files(grows), true, !copy && grows};
      scenario.name = copy ? (grows ? "copy, ID3v2 grown" : "copy, ID3v2 in its room")
                           : (grows ? "in place, ID3v2 rewritten through a copy" : "in place, ID3v2 in its room");
      scenarios.push_back(scenario);
    }
  }
  // Each once more, each file taken only at its step.
  const std::size_t readAhead = scenarios.size();
  for (std::size_t i = 0; i < readAhead; ++i) {
    Scenario alone = scenarios[i];
    alone.name += ", no read-ahead";
    alone.readAhead = false;
    scenarios.push_back(std::move(alone));
  }
  return scenarios;
}

Bytes EarlierCopy(const FileCase& file) { return BytesOf("an earlier copy of " + file.copyName); }

// A run that tried to write anything ends in exactly one flush, and a failed
// flush is told once, as the run's last word; a run that wrote nothing does
// not flush at all.
void ExpectOneFlushAfterWriting(const Outcome& outcome) {
  const auto count = [](const std::vector<std::string>& operations, const char* name) {
    return std::count(operations.begin(), operations.end(), name);
  };
  const bool wrote = count(outcome.operations, "WriteAt") + count(outcome.operations, "Truncate") +
                         count(outcome.operations, "CopyToTemporary") >
                     0;
  EXPECT_EQ(count(outcome.operations, "Flush"), wrote ? 1 : 0);
  if (!outcome.operations.empty() && count(outcome.operations, "Flush") > 0) {
    EXPECT_EQ(outcome.operations.back(), "Flush");
  }
  const bool flushFailed = count(outcome.failed, "Flush") > 0;
  ASSERT_EQ(outcome.sink.runFailures.size(), flushFailed ? 1u : 0u);
  if (flushFailed) {
    EXPECT_EQ(outcome.sink.runFailures[0].kind, RunFailureKind::FlushFailed);
  }
}

// Fresh folders for one run: the source files and, in the output folder, an
// earlier file under each copy's name.
struct Folders {
  explicit Folders(const Scenario& scenario) {
    for (const auto& file : scenario.files) {
      WriteFile(source / file.name, file.before);
      WriteFile(output / file.copyName, EarlierCopy(file));
    }
  }
  fs::path WorkFile(const Scenario& scenario, const FileCase& file) const {
    return scenario.copy ? output / file.copyName : source / file.name;
  }
  TempFolder source, output;
};

Outcome RunWithFault(const Scenario& scenario, const Folders& folders, Fault fault) {
  const auto real = MakeNativeFileSystem();
  FaultyFileSystem faulty(*real, std::move(fault));
  RecordingSink sink;
  Outcome outcome;
  sink.afterFile = [&](std::size_t) { outcome.stepEnds.push_back(faulty.operations().size()); };
  RecodeOptions options{folders.source.path(), folders.output.path(), scenario.copy, scenario.tagsFromNames};
  options.Id3v2 = scenario.id3v2;
  options.ReadAheadFiles = scenario.readAhead ? kReadAheadFiles : 0;
  options.ReadAheadFromTheStart = true;
  FlushWritten(RecodeRun(options, sink, faulty), faulty, sink);
  outcome.sink = std::move(sink);
  outcome.operations = faulty.operations();
  outcome.failed = faulty.failedOperations();
  return outcome;
}

// The fault-free run: its operations, each file's step among them as
// [begin, end) indexes, and each work file's bytes afterwards.
struct CleanRun {
  std::vector<std::string> operations;
  std::size_t listing = 0;  // index of ListFiles; everything up to it is the run's own
  std::vector<std::pair<std::size_t, std::size_t>> steps;
  std::vector<Bytes> after;
};

CleanRun RunWithoutFault(const Scenario& scenario) {
  Folders folders(scenario);
  const Outcome outcome = RunWithFault(scenario, folders, {});
  CleanRun clean;
  clean.operations = outcome.operations;
  const auto listing = std::find(clean.operations.begin(), clean.operations.end(), "ListFiles");
  EXPECT_NE(listing, clean.operations.end());
  clean.listing = static_cast<std::size_t>(listing - clean.operations.begin());
  std::size_t begin = clean.listing + 1;
  for (std::size_t end : outcome.stepEnds) {
    clean.steps.emplace_back(begin, end);
    begin = end;
  }
  EXPECT_EQ(clean.steps.size(), scenario.files.size());
  EXPECT_TRUE(outcome.sink.fileFailures.empty());
  EXPECT_EQ(outcome.sink.rows.size(), scenario.files.size());
  ExpectOneFlushAfterWriting(outcome);
  for (const auto& file : scenario.files) clean.after.push_back(ReadFile(folders.WorkFile(scenario, file)));
  return clean;
}

FileFailureKind KindOfFailing(const Scenario& scenario, const CleanRun& clean, std::size_t fileIndex,
                              std::size_t failingIndex) {
  const std::string& operation = clean.operations[failingIndex];
  if (scenario.rewrittenInPlace) {
    // The copy's close comes first; the file itself is never written.
    const auto begin = clean.operations.begin() + static_cast<long>(clean.steps[fileIndex].first);
    const bool copyClosed = std::find(begin, clean.operations.begin() + static_cast<long>(failingIndex), "Close") !=
                            clean.operations.begin() + static_cast<long>(failingIndex);
    if (operation == "Close") return copyClosed ? FileFailureKind::CloseFailedNothingWritten : FileFailureKind::WriteFailed;
    if (operation == "CopyToTemporary" || operation == "Replace") return FileFailureKind::WriteFailed;
  }
  if (operation == "Close") {
    if (scenario.copy) return FileFailureKind::CopyFailed;
    const auto begin = clean.operations.begin() + static_cast<long>(clean.steps[fileIndex].first);
    const bool wrote = std::find(begin, clean.operations.begin() + static_cast<long>(failingIndex), "WriteAt") !=
                       clean.operations.begin() + static_cast<long>(failingIndex);
    return wrote ? FileFailureKind::CloseFailed : FileFailureKind::CloseFailedNothingWritten;
  }
  static const std::map<std::string, FileFailureKind> kKinds = {
      {"OpenForUpdate", FileFailureKind::OpenFailed}, {"CopyToTemporary", FileFailureKind::CopyFailed},
      {"ReadAt", FileFailureKind::ReadFailed},        {"WriteAt", FileFailureKind::WriteFailed},
      {"ReadToEnd", FileFailureKind::ReadFailed},     {"CurrentLength", FileFailureKind::ReadFailed},
      {"Replace", FileFailureKind::CopyFailed},
  };
  const auto kind = kKinds.find(operation);
  if (kind == kKinds.end()) ADD_FAILURE() << "no step begins or fails with " << operation;
  return kind == kKinds.end() ? FileFailureKind::Vanished : kind->second;
}

const FileFailure* FailureOf(const RecordingSink& sink, const FileCase& file) {
  for (const auto& failure : sink.fileFailures)
    if (EncodeUtf8(failure.name) == file.name) return &failure;
  return nullptr;
}

bool IsRowOf(const ListRow& row, const Scenario& scenario, const FileCase& file) {
  return EncodeUtf8(row.Name) == (scenario.copy ? file.copyName : file.name);
}

// The operation at which a file's step fails when the failAt-th operation
// fails (0-based index), or nothing when the step goes through.
std::optional<std::size_t> FailingOperation(const CleanRun& clean, std::size_t fileIndex, std::size_t failIndex,
                                            bool persistent) {
  const auto [begin, end] = clean.steps[fileIndex];
  if (failIndex >= end) return std::nullopt;
  if (failIndex >= begin) return failIndex;
  return persistent ? std::optional(begin) : std::nullopt;
}

void ExpectRunLevelFailure(const Scenario& scenario, const CleanRun& clean, const Folders& folders,
                           const Outcome& outcome, std::size_t failIndex, std::errc error) {
  const RunFailureKind kind = clean.operations[failIndex] == "ListFiles" ? RunFailureKind::SourceFolderUnreadable
                              : failIndex == 0                            ? RunFailureKind::SourceFolderMissing
                                                                          : RunFailureKind::OutputFolderMissing;
  ASSERT_EQ(outcome.sink.runFailures.size(), 1u);
  EXPECT_EQ(outcome.sink.runFailures[0].kind, kind);
  EXPECT_EQ(outcome.sink.runFailures[0].error, error);
  EXPECT_TRUE(outcome.sink.rows.empty());
  EXPECT_TRUE(outcome.sink.fileFailures.empty());
  EXPECT_TRUE(outcome.sink.progress.empty());
  for (const auto& file : scenario.files) {
    EXPECT_EQ(ReadFile(folders.source / file.name), file.before);
    EXPECT_EQ(ReadFile(folders.output / file.copyName), EarlierCopy(file));
  }
}

// What a failed step leaves. In place the file is as it was, unless undoing
// failed too and the failure says so; then only its tag block (or the bytes
// after its old end) may differ. A failed close may come after the block was
// written: the file is then as it was or recoded. In copy mode the source
// and the earlier copy are untouched; a temporary copy stays only when the
// failure names it as left over.
void ExpectFailedStep(const Scenario& scenario, const CleanRun& clean, const Folders& folders,
                      const Outcome& outcome, std::size_t fileIndex, std::size_t failingIndex, std::errc error,
                      std::vector<fs::path>& leftovers) {
  const FileCase& file = scenario.files[fileIndex];
  const FileFailure* failure = FailureOf(outcome.sink, file);
  ASSERT_NE(failure, nullptr) << "the failure was not told";
  EXPECT_EQ(failure->kind, KindOfFailing(scenario, clean, fileIndex, failingIndex));
  EXPECT_EQ(failure->error, error);
  EXPECT_TRUE(std::none_of(outcome.sink.rows.begin(), outcome.sink.rows.end(),
                           [&](const ListRow& row) { return IsRowOf(row, scenario, file); }));
  const Bytes source = ReadFile(folders.source / file.name);
  if (scenario.copy) {
    EXPECT_EQ(source, file.before);
    EXPECT_EQ(ReadFile(folders.output / file.copyName), EarlierCopy(file));
    if (!failure->leftover.empty()) {
      EXPECT_TRUE(failure->undoError);
      EXPECT_TRUE(fs::exists(failure->leftover));
      leftovers.push_back(failure->leftover.filename());
    }
    return;
  }
  if (!failure->leftover.empty()) {
    EXPECT_TRUE(scenario.rewrittenInPlace);
    EXPECT_TRUE(failure->undoError);
    EXPECT_TRUE(fs::exists(failure->leftover));
    leftovers.push_back(failure->leftover.filename());
  }
  if (source == file.before) return;
  EXPECT_FALSE(scenario.rewrittenInPlace) << "a file rewritten through a copy was written itself";
  if (clean.operations[failingIndex] == "Close" && source == clean.after[fileIndex]) return;
  ASSERT_TRUE(failure->undoError) << "the file changed, and the failure does not say it could not be undone";
  const bool hadTag = file.before.size() >= 128 &&
                      std::equal(file.before.end() - 128, file.before.end() - 125, BytesOf("TAG").begin());
  const std::size_t kept = file.before.size() - (hadTag ? 128 : 0);
  ASSERT_GE(source.size(), file.before.size());
  EXPECT_LE(source.size(), file.before.size() + (hadTag ? 0 : 128));
  EXPECT_TRUE(std::equal(file.before.begin() + static_cast<long>(file.id3v2Room),
                         file.before.begin() + static_cast<long>(kept), source.begin() + static_cast<long>(file.id3v2Room)))
      << "a byte between the tags changed";
}

void ExpectDoneStep(const Scenario& scenario, const CleanRun& clean, const Folders& folders,
                    const Outcome& outcome, std::size_t fileIndex) {
  const FileCase& file = scenario.files[fileIndex];
  EXPECT_EQ(FailureOf(outcome.sink, file), nullptr);
  EXPECT_EQ(std::count_if(outcome.sink.rows.begin(), outcome.sink.rows.end(),
                          [&](const ListRow& row) { return IsRowOf(row, scenario, file); }),
            1);
  EXPECT_EQ(ReadFile(folders.WorkFile(scenario, file)), clean.after[fileIndex]);
  if (scenario.copy) {
    EXPECT_EQ(ReadFile(folders.source / file.name), file.before);
  }
}

void WalkEveryOperation(const Variant& variant) {
  for (const Scenario& scenario : Scenarios()) {
    SCOPED_TRACE(scenario.name);
    const CleanRun clean = RunWithoutFault(scenario);
    for (std::size_t failIndex = 0; failIndex < clean.operations.size(); ++failIndex) {
      const std::string& operation = clean.operations[failIndex];
      if (variant.shortWrite && operation != "WriteAt") continue;
      SCOPED_TRACE("operation " + std::to_string(failIndex + 1) + " of " +
                   std::to_string(clean.operations.size()) + ": " + operation);
      const Folders folders(scenario);
      const Outcome outcome =
          RunWithFault(scenario, folders,
                       {static_cast<int>(failIndex + 1), std::make_error_code(variant.error), variant.shortWrite, "",
                        variant.persistent, {}});
      ASSERT_FALSE(outcome.failed.empty());
      if (failIndex <= clean.listing) {
        ExpectRunLevelFailure(scenario, clean, folders, outcome, failIndex, variant.error);
        continue;
      }
      // Each file ends in a row or a failure, and the run goes on to the last.
      EXPECT_EQ(outcome.sink.rows.size() + outcome.sink.fileFailures.size(), scenario.files.size());
      ASSERT_EQ(outcome.sink.progress.size(), scenario.files.size());
      std::vector<fs::path> leftovers;
      for (std::size_t fileIndex = 0; fileIndex < scenario.files.size(); ++fileIndex) {
        SCOPED_TRACE(scenario.files[fileIndex].copyName);
        if (const auto failing = FailingOperation(clean, fileIndex, failIndex, variant.persistent))
          ExpectFailedStep(scenario, clean, folders, outcome, fileIndex, *failing, variant.error, leftovers);
        else
          ExpectDoneStep(scenario, clean, folders, outcome, fileIndex);
      }
      ExpectOneFlushAfterWriting(outcome);
      // Nothing else in either folder: no partial or temporary file.
      std::vector<std::string> sourceNames, outputNames;
      for (const auto& file : scenario.files) {
        sourceNames.push_back(file.name);
        outputNames.push_back(file.copyName);
      }
      for (const auto& leftover : leftovers)
        (scenario.copy ? outputNames : sourceNames).push_back(leftover.string());
      std::sort(sourceNames.begin(), sourceNames.end());
      std::sort(outputNames.begin(), outputNames.end());
      EXPECT_EQ(FolderNames(folders.source.path()), sourceNames);
      EXPECT_EQ(FolderNames(folders.output.path()), outputNames);
    }
  }
}

TEST(RunFaults, EveryOperationFailingOnceKeepsThePromise) {
  WalkEveryOperation({"I/O error", std::errc::io_error, false, false});
}

TEST(RunFaults, AWriteCutOffByAFullDiskKeepsThePromise) {
  WalkEveryOperation({"short write", std::errc::no_space_on_device, true, false});
}

// A device that goes away fails the undoing too: then the failure says so,
// and nothing before the tag block has changed all the same.
TEST(RunFaults, WhenUndoingFailsTooTheFailureSaysSo) {
  WalkEveryOperation({"persistent I/O error", std::errc::io_error, false, true});
  WalkEveryOperation({"persistent short writes", std::errc::no_space_on_device, true, true});
}

// What a failed close is told as depends on what came before it: a write
// that went through, one that failed and was undone, or none at all.
TEST(RunFaults, AFailedCloseIsToldWithWhatCameBeforeIt) {
  const auto full = std::make_error_code(std::errc::no_space_on_device);
  const auto io = std::make_error_code(std::errc::io_error);
  const Bytes recodable = Concat(AudioBytes(300), TagBlock(kPesnya1251));
  const Bytes latin = Concat(AudioBytes(300), TagBlock("Pesnya"));
  const Bytes untagged = AudioBytes(300);
  const struct {
    const char* name;
    Bytes before;
    bool tagsFromNames;
    bool writeFails;  // the first write fails with ENOSPC; undoing it goes through
    bool closeFails;  // every close fails with EIO
    std::optional<FileFailureKind> kind;
    std::error_code error, closeError;
    const char* text;  // what the row's Title column says
  } cases[] = {
      {"written, closed", recodable, true, false, false, std::nullopt, {}, {}, ""},
      {"written, close fails", recodable, true, false, true, FileFailureKind::CloseFailed, io, {},
       "Не удалось закрыть файл, новый тег мог не сохраниться: сбой чтения или записи на диске"},
      {"write fails, closed", recodable, true, true, false, FileFailureKind::WriteFailed, full, {},
       "Тег не записан, файл остался как был: на диске нет места"},
      {"write fails, close fails", recodable, true, true, true, FileFailureKind::WriteFailed, full, io,
       "Тег не записан: на диске нет места; прежний тег возвращён, но файл не удалось закрыть, "
       "и тег мог сохраниться не полностью: сбой чтения или записи на диске"},
      {"append fails, close fails", untagged, true, true, true, FileFailureKind::WriteFailed, full, io,
       "Тег не записан: на диске нет места; прежний тег возвращён, но файл не удалось закрыть, "
       "и тег мог сохраниться не полностью: сбой чтения или записи на диске"},
      {"unchanged tag, close fails", latin, true, false, true, FileFailureKind::CloseFailedNothingWritten, io, {},
       "Не удалось закрыть файл: сбой чтения или записи на диске; в файл ничего не записывалось"},
      {"no tag to build, close fails", untagged, false, false, true, FileFailureKind::CloseFailedNothingWritten, io,
       {}, "Не удалось закрыть файл: сбой чтения или записи на диске; в файл ничего не записывалось"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder source;
    WriteFile(source / "a.mp3", c.before);
    const auto real = MakeNativeFileSystem();
    Fault fault;
    if (c.writeFails) {
      fault.failAt = 1;
      fault.onlyOperation = "WriteAt";
      fault.error = full;
    }
    if (c.closeFails) fault.failEvery = {{"Close", io}};
    FaultyFileSystem faulty(*real, fault);
    RecordingSink sink;
    RecodeRun({source.path(), {}, false, c.tagsFromNames}, sink, faulty);

    if (!c.kind) {
      EXPECT_TRUE(sink.fileFailures.empty());
      continue;
    }
    ASSERT_EQ(sink.fileFailures.size(), 1u);
    const FileFailure& failure = sink.fileFailures[0];
    EXPECT_EQ(failure.kind, *c.kind);
    EXPECT_FALSE(failure.undoError);
    EXPECT_EQ(FileFailureText(failure), c.text);
    if (c.writeFails) {
      EXPECT_EQ(ReadFile(source / "a.mp3"), c.before);
    }
  }
}

// On a stick that folds case but gives each spelling an identity of its own,
// «Гара.mp3»'s copy «Gara.mp3» would land on «GARA.mp3». Into the source
// folder, a copy never replaces a source file.
TEST(RunFaults, ACopyIntoTheSourceFolderNeverReplacesAnotherSpellingOfASourceFile) {
  TempFolder folder;
  const Bytes latin = Concat(AudioBytes(300), TagBlock("GARA"));
  const Bytes russian = Concat(AudioBytes(200), TagBlock("\xC3\xE0\xF0\xE0"));  // «Гара»
  const Bytes hot = Concat(AudioBytes(100), TagBlock("\xC6\xE0\xF0\xE0"));      // «Жара»
  WriteFile(folder / "GARA.mp3", latin);
  WriteFile(folder / "Гара.mp3", russian);
  TempFolder other;
  WriteFile(other / "Жара.mp3", hot);
  WriteFile(other / "Гара.mp3", russian);

  const auto real = MakeNativeFileSystem();
  CaseFoldingFileSystem folding(*real);
  RecordingSink sink;
  RecodeRun({folder.path(), folder.path(), true, true}, sink, folding);

  EXPECT_EQ(ReadFile(folder / "GARA.mp3"), latin);
  EXPECT_EQ(ReadFile(folder / "Гара.mp3"), russian);
  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::WouldReplaceSource);
  EXPECT_EQ(sink.fileFailures[0].name, U"Гара.mp3");
  EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"GARA.mp3"});

  // Two sources whose names transliterate alike give two copies.
  RecordingSink again;
  RecodeRun({other.path(), other.path(), true, true}, again, folding);
  EXPECT_TRUE(again.fileFailures.empty());
  EXPECT_EQ(again.rowNames(), (std::vector<std::string>{"Gara.mp3", "Gara (2).mp3"}));
  EXPECT_EQ(ReadFile(other / "Gara.mp3"), Concat(AudioBytes(200), TagBlock("Gara")));
  EXPECT_EQ(ReadFile(other / "Gara (2).mp3"), Concat(AudioBytes(100), TagBlock("Gara")));
}

// A temporary copy that someone else removed already is no leftover.
TEST(RunFaults, ATemporaryCopyThatIsGoneIsNoLeftover) {
  struct RenameFailsAfterCleanUp final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::error_code Replace(const NativeString& from, const NativeString&) override {
      (void)real_.Remove(from);
      return std::make_error_code(std::errc::io_error);
    }
  };
  TempFolder source, output;
  WriteFile(source / "a.mp3", Concat(AudioBytes(300), TagBlock("\xC0")));
  const auto real = MakeNativeFileSystem();
  RenameFailsAfterCleanUp fileSystem(*real);
  RecordingSink sink;
  RecodeRun({source.path(), output.path(), true, true}, sink, fileSystem);

  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::CopyFailed);
  EXPECT_FALSE(sink.fileFailures[0].undoError);
  EXPECT_TRUE(sink.fileFailures[0].leftover.empty());
  EXPECT_TRUE(FolderNames(output.path()).empty());
}

}  // namespace
}  // namespace zorvint
