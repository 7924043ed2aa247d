// Folders that change while a run is under way. The run lists the source
// folder once, before the first file; the sink's progress call after the
// first file changes the folders before the second file's step.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "recording_sink.h"
#include "run/recode_run.h"
#include "temp_folder.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

// The position in this list is the index that Before and Recoded take, so 2.mp3 has index 1.
const char* const kNames[] = {"1.mp3", "2.mp3", "3.mp3"};

// Each index gives a different length, 100, 101 or 102 bytes of audio, so a file written under
// another's name would show. The title bytes C0 C1 are АБ in Windows-1251 and come out as AB.
Bytes Before(int index) { return Concat(AudioBytes(100 + static_cast<std::size_t>(index)), TagBlock("\xC0\xC1")); }
Bytes Recoded(int index) { return Concat(AudioBytes(100 + static_cast<std::size_t>(index)), TagBlock("AB")); }

struct Folders {
  TempFolder source, output;
};

// Checks the files on both sides of the one that was changed. In copy mode the output listing must
// also lack 2.mp3, so a failed step may not leave an empty or partial copy.
void ExpectOnlyFirstAndLastDone(const Folders& folders, bool copy) {
  if (copy) {
    EXPECT_EQ(ReadFile(folders.output / "1.mp3"), Recoded(0));
    EXPECT_EQ(ReadFile(folders.output / "3.mp3"), Recoded(2));
    EXPECT_EQ(FolderNames(folders.output.path()), (std::vector<std::string>{"1.mp3", "3.mp3"}));
    EXPECT_EQ(ReadFile(folders.source / "1.mp3"), Before(0));
    EXPECT_EQ(ReadFile(folders.source / "3.mp3"), Before(2));
  } else {
    EXPECT_EQ(ReadFile(folders.source / "1.mp3"), Recoded(0));
    EXPECT_EQ(ReadFile(folders.source / "3.mp3"), Recoded(2));
  }
}

TEST(RunChanges, AFileThatIsNoLongerAnOrdinaryFileAtItsStepIsToldAsVanished) {
  // Each change removes the listed file first, then may put something else under its name. The run
  // must report the same kind of failure for them all.
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> change;
    fs::file_type left;  // what stands under the name afterwards
  };
  const Case kCases[] = {
      {"removed", [](const fs::path& file) { fs::remove(file); }, fs::file_type::not_found},
      {"replaced by a folder",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       },
       fs::file_type::directory},
      {"replaced by a FIFO",
       [](const fs::path& file) {
         fs::remove(file);
         // With no writer, a plain blocking open of this FIFO for reading would hang the run.
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       },
       fs::file_type::fifo},
      {"replaced by a dangling link",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_symlink(file.parent_path() / "nowhere", file);
       },
       fs::file_type::not_found},
      {"replaced by a link to itself",
       [](const fs::path& file) {
         fs::remove(file);
         // The target is the link's own name, relative to its folder, so following it goes round
         // until the system gives up with an error.
         fs::create_symlink(file.filename(), file);
       },
       fs::file_type::symlink},
  };
  for (bool copy : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(copy ? "copy, " : "in place, ") + c.name);
      const Folders folders;
      for (int i = 0; i < 3; ++i) WriteFile(folders.source / kNames[i], Before(i));
      RecordingSink sink;
      // The count is 1 once the first file is finished, so the change falls between listing 2.mp3
      // and working on it. The captured references hold because the calls come during RecodeRun
      // below.
      sink.afterFile = [&](std::size_t done) {
        if (done == 1) c.change(folders.source / "2.mp3");
      };

      RecodeRun({folders.source.path(), folders.output.path(), copy, true}, sink);

      ASSERT_EQ(sink.fileFailures.size(), 1u);
      EXPECT_EQ(sink.fileFailures[0].name, U"2.mp3");
      EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::Vanished)
          << sink.fileFailures[0].error.message();
      EXPECT_EQ(sink.rowNames(), (std::vector<std::string>{"1.mp3", "3.mp3"}));
      // The vanished file still counts as a step, so progress reaches the full three.
      EXPECT_EQ(sink.progress.size(), 3u);
      // Following a link to itself makes fs::status throw, so that case looks at the link itself.
      // The dangling link is followed and reads as not_found.
      const fs::file_status left =
          c.left == fs::file_type::symlink ? fs::symlink_status(folders.source / "2.mp3") : fs::status(folders.source / "2.mp3");
      EXPECT_EQ(left.type(), c.left);
      ExpectOnlyFirstAndLastDone(folders, copy);
    }
  }
}

TEST(RunChanges, AnOutputFolderGoneDuringTheRunFailsTheLaterCopiesOnly) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& output)> change;
    std::errc error;
  };
  const Case kCases[] = {
      {"removed", [](const fs::path& output) { fs::remove_all(output); }, std::errc::no_such_file_or_directory},
      {"replaced by a file",
       [](const fs::path& output) {
         fs::remove_all(output);
         // The path exists again but as a file, so creating a copy below it fails with a different
         // error than a missing folder gives.
         WriteFile(output, BytesOf("not a folder"));
       },
       std::errc::not_a_directory},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Folders folders;
    for (int i = 0; i < 3; ++i) WriteFile(folders.source / kNames[i], Before(i));
    RecordingSink sink;
    sink.afterFile = [&](std::size_t done) {
      if (done == 1) c.change(folders.output.path());
    };

    RecodeRun({folders.source.path(), folders.output.path(), true, true}, sink);

    // The first copy was finished before the change, so its row stays although the copy is gone
    // with the folder.
    EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"1.mp3"});
    ASSERT_EQ(sink.fileFailures.size(), 2u);
    for (const auto& failure : sink.fileFailures) {
      EXPECT_EQ(failure.kind, FileFailureKind::CopyFailed);
      EXPECT_EQ(failure.error, c.error);
    }
    // Losing the output must not make the run fall back to writing in the source folder.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadFile(folders.source / kNames[i]), Before(i));
    if (c.error == std::errc::not_a_directory) {
      EXPECT_EQ(ReadFile(folders.output.path()), BytesOf("not a folder"));
    } else {
      EXPECT_FALSE(fs::exists(folders.output.path())) << "the run made the output folder again";
    }
  }
}

TEST(RunChanges, ASourceFolderGoneDuringTheRunFailsTheLaterFilesAsVanished) {
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "in place");
    const Folders folders;
    for (int i = 0; i < 3; ++i) WriteFile(folders.source / kNames[i], Before(i));
    RecordingSink sink;
    sink.afterFile = [&](std::size_t done) {
      // The files live on under another path, while the names the run listed no longer lead to
      // them. The output folder serves as the place to move to in both modes.
      if (done == 1) fs::rename(folders.source.path(), folders.output / "moved");
    };

    RecodeRun({folders.source.path(), folders.output.path(), copy, true}, sink);

    EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"1.mp3"});
    ASSERT_EQ(sink.fileFailures.size(), 2u);
    for (const auto& failure : sink.fileFailures) EXPECT_EQ(failure.kind, FileFailureKind::Vanished);
    // The second and third files must be untouched where they now are, in place as well as when
    // copying.
    EXPECT_EQ(ReadFile(folders.output / "moved" / "2.mp3"), Before(1));
    EXPECT_EQ(ReadFile(folders.output / "moved" / "3.mp3"), Before(2));
    // Puts the source folder back at the path its TempFolder holds before both objects are
    // destroyed at the end of this pass.
    fs::rename(folders.output / "moved", folders.source.path());
  }
}

}  // namespace
}  // namespace zorvint
