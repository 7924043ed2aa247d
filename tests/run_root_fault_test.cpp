// Real faults that only root can make: a full disk and files that even root
// cannot write. Every mount and flag is undone when its test ends, and the
// mounts live in this process's own mount namespace, so not even a crash
// leaves one behind for the rest of the machine.

#include <gtest/gtest.h>
#include <linux/fs.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include "recording_sink.h"
#include "root_faults.h"
#include "run/recode_run.h"
#include "temp_folder.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;


// Skips the tests without root and gives each one a fresh sink, since googletest builds a new
// fixture object for every test.
class RootFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so without root the mount setup below is not tried and
    // googletest does not run the test body.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount file systems and set inode flags";
    // A non-empty reason is printed but does not stop the test: it can still mount its file
    // systems, only not out of other processes' sight.
    if (const auto whyNot = UsePrivateMounts(); !whyNot.empty())
      std::cout << "mounts are shared with other processes (" << whyNot << "); each is still unmounted\n";
  }

  RecordingSink sink;
};

TEST_F(RootFaultTest, ACopyLargerThanTheFreeSpaceLeavesNothingAndKeepsTheEarlierCopy) {
  TempFolder source, scratch;
  fs::create_directory(scratch / "out");
  // The 65,536 bytes of this disk can hold small.mp3 (1,000 + 128 bytes) but not big.mp3 (200,000
  // + 128). The mount is declared after scratch and so destroyed before it, while its folder still
  // exists.
  const Mount disk = Mount::Tmpfs(scratch / "out", 64 * 1024);
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  const fs::path output = disk.path();
  const Bytes big = Concat(AudioBytes(200'000), TagBlock(kPesnya1251));
  const Bytes small = Concat(AudioBytes(1000), TagBlock("\xC0"));
  WriteFile(source / "big.mp3", big);
  WriteFile(source / "small.mp3", small);
  WriteFile(output / "big.mp3", BytesOf("an earlier copy"));
  // Measured with the earlier copy already in place, because that copy must outlive the run; a
  // difference at the end is then due to the run alone.
  const std::size_t freeBefore = FreeBytes(output);

  RecodeRun({source.path(), output, true, true}, sink);

  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::CopyFailed);
  EXPECT_EQ(sink.fileFailures[0].name, U"big.mp3");
  EXPECT_EQ(sink.fileFailures[0].error, std::errc::no_space_on_device);
  EXPECT_EQ(ReadFile(source / "big.mp3"), big);
  EXPECT_EQ(ReadFile(source / "small.mp3"), small);
  EXPECT_EQ(FolderNames(output), (std::vector<std::string>{"big.mp3", "small.mp3"}));
  EXPECT_EQ(ReadFile(output / "big.mp3"), BytesOf("an earlier copy"));
  EXPECT_EQ(ReadFile(output / "small.mp3"), Concat(AudioBytes(1000), TagBlock("A")));
  EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"small.mp3"});
  // small.mp3 is the one file the run may add. With it gone the free space must match the first
  // figure, which also catches space held by a file that no longer has a name.
  fs::remove(output / "small.mp3");
  EXPECT_EQ(FreeBytes(output), freeBefore) << "the failed copy still holds space";
}

TEST_F(RootFaultTest, AnAppendOnAFullDiskLeavesTheFileAsItWas) {
  TempFolder scratch;
  fs::create_directory(scratch / "src");
  const Mount disk = Mount::Tmpfs(scratch / "src", 256 * 1024);
  if (!disk.whyNot().empty()) GTEST_SKIP() << disk.whyNot();
  const fs::path source = disk.path();
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // Ends at a page boundary, so a tag needs a new page; the tagged file's
  // block is rewritten within the page it is in.
  const Bytes untagged = AudioBytes(4 * page);
  // Exactly one page in all: with 4096-byte pages, 3968 audio bytes and the 128 of the tag.
  // Rewriting the tag needs no space, while a.mp3, at 16,384 bytes, must grow into a fifth page.
  const Bytes tagged = Concat(AudioBytes(page - 128), TagBlock(kPesnya1251));
  WriteFile(source / "a.mp3", untagged);
  WriteFile(source / "b.mp3", tagged);
  FillUp(source);
  // The test means nothing unless the disk is truly full: a single free page would let the append
  // to a.mp3 succeed.
  ASSERT_EQ(FreeBytes(source), 0u);

  RecodeRun({source, {}, false, true}, sink);

  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::WriteFailed);
  EXPECT_EQ(sink.fileFailures[0].name, U"a.mp3");
  EXPECT_EQ(sink.fileFailures[0].error, std::errc::no_space_on_device);
  // No undo error means that taking back the failed append worked, which the byte comparison below
  // confirms.
  EXPECT_FALSE(sink.fileFailures[0].undoError);
  EXPECT_EQ(ReadFile(source / "a.mp3"), untagged);
  EXPECT_EQ(ReadFile(source / "b.mp3"), Concat(AudioBytes(page - 128), TagBlock("Pesnya")));
  EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"b.mp3"});
}

// A folder on a file system that keeps inode flags: the temporary folder's
// own when it does (ext4, xfs, btrfs; tmpfs does not), else an ext4 image on
// a loop device.
class FlagFolder {
 public:
  FlagFolder() {
    if (whyNot_ = Probe(temp.path()); whyNot_.empty()) {
      path_ = temp.path();
      return;
    }
    const std::string tempWhyNot = whyNot_;
    fs::create_directory(temp / "ext4");
    mount_.emplace(Mount::Ext4Image(temp / "ext4.img", temp / "ext4", 8 << 20));
    whyNot_ = mount_->whyNot().empty() ? Probe(mount_->path()) : mount_->whyNot();
    if (whyNot_.empty())
      path_ = mount_->path();
    else
      whyNot_ = "no file system here keeps inode flags (" + tempWhyNot + "; ext4 image: " + whyNot_ + ")";
  }

  const std::string& whyNot() const { return whyNot_; }
  const fs::path& path() const { return path_; }

 private:
  // Returns an empty string if the flag can be set in the folder. The InodeFlag is a temporary
  // that dies at the end of its statement, so the flag is off again before the remove, which would
  // fail on an immutable file.
  static std::string Probe(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    WriteFile(probe, {});
    std::string whyNot = InodeFlag(probe, FS_IMMUTABLE_FL).whyNot();
    fs::remove(probe);
    return whyNot;
  }

  // Declared before mount_ and so destroyed after it: the folder must not be deleted while the
  // ext4 image inside it is still mounted.
  TempFolder temp;
  std::optional<Mount> mount_;
  fs::path path_;
  std::string whyNot_;
};

TEST_F(RootFaultTest, FilesAndFoldersThatEvenRootCannotWrite) {
  enum class Flagged { SourceFile, EarlierCopy, OutputFolder };
  struct Case {
    const char* name;
    bool copy;
    Flagged flagged;
    int flag;
    FileFailureKind kind;
    std::vector<std::string> failing;  // of a.mp3 and b.mp3
  };
  const Case kCases[] = {
      {"in place, an immutable file", false, Flagged::SourceFile, FS_IMMUTABLE_FL, FileFailureKind::OpenFailed,
       {"a.mp3"}},
      {"in place, an append-only file", false, Flagged::SourceFile, FS_APPEND_FL, FileFailureKind::OpenFailed,
       {"a.mp3"}},
      {"copy, an immutable source is only read", true, Flagged::SourceFile, FS_IMMUTABLE_FL, {}, {}},
      {"copy, an immutable earlier copy", true, Flagged::EarlierCopy, FS_IMMUTABLE_FL, FileFailureKind::CopyFailed,
       {"a.mp3"}},
      {"copy, an immutable output folder", true, Flagged::OutputFolder, FS_IMMUTABLE_FL,
       FileFailureKind::CopyFailed, {"a.mp3", "b.mp3"}},
  };
  const FlagFolder folder;
  if (!folder.whyNot().empty()) GTEST_SKIP() << folder.whyNot();
  const Bytes a = Concat(AudioBytes(500), TagBlock("\xC0")), b = Concat(AudioBytes(300), TagBlock("\xC1"));
  const Bytes aRecoded = Concat(AudioBytes(500), TagBlock("A")), bRecoded = Concat(AudioBytes(300), TagBlock("B"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    sink = {};
    const fs::path source = folder.path() / "source", output = folder.path() / "output";
    fs::create_directory(source);
    fs::create_directory(output);
    WriteFile(source / "a.mp3", a);
    WriteFile(source / "b.mp3", b);
    if (c.copy) WriteFile(output / "a.mp3", BytesOf("an earlier copy"));
    {
      const fs::path flagged = c.flagged == Flagged::SourceFile    ? source / "a.mp3"
                               : c.flagged == Flagged::EarlierCopy ? output / "a.mp3"
                                                                   : output;
      // Set after the files are written, since the flag would block that too, and cleared at the
      // end of this block so that remove_all can delete them.
      const InodeFlag flag(flagged, c.flag);
      ASSERT_EQ(flag.whyNot(), "");

      RecodeRun({source, output, c.copy, true}, sink);

      ASSERT_EQ(sink.fileFailures.size(), c.failing.size());
      for (std::size_t i = 0; i < c.failing.size(); ++i) {
        EXPECT_EQ(EncodeUtf8(sink.fileFailures[i].name), c.failing[i]);
        EXPECT_EQ(sink.fileFailures[i].kind, c.kind);
        // Root gets past permission bits, so the refusal comes from the flag and reads
        // operation_not_permitted, not permission_denied.
        EXPECT_EQ(sink.fileFailures[i].error, std::errc::operation_not_permitted);
      }
      // Each of the two files must end as a row or as a failure: 2 + 0 when the immutable source
      // is only read, 0 + 2 for the immutable output folder.
      EXPECT_EQ(sink.rows.size() + sink.fileFailures.size(), 2u);
      const auto fails = [&](const std::string& name) {
        return std::find(c.failing.begin(), c.failing.end(), name) != c.failing.end();
      };
      if (c.copy) {
        EXPECT_EQ(ReadFile(source / "a.mp3"), a);
        EXPECT_EQ(ReadFile(source / "b.mp3"), b);
        EXPECT_EQ(ReadFile(output / "a.mp3"), fails("a.mp3") ? BytesOf("an earlier copy") : aRecoded);
        // b.mp3 has no earlier copy, so it is absent from the output if its copy fails, while
        // a.mp3 is there in every copy case.
        const std::vector<std::string> copies =
            fails("b.mp3") ? std::vector<std::string>{"a.mp3"} : std::vector<std::string>{"a.mp3", "b.mp3"};
        EXPECT_EQ(FolderNames(output), copies);
        if (!fails("b.mp3")) {
          EXPECT_EQ(ReadFile(output / "b.mp3"), bRecoded);
        }
      } else {
        EXPECT_EQ(ReadFile(source / "a.mp3"), fails("a.mp3") ? a : aRecoded);
        EXPECT_EQ(ReadFile(source / "b.mp3"), bRecoded);
        EXPECT_EQ(FolderNames(source), (std::vector<std::string>{"a.mp3", "b.mp3"}));
      }
    }
    fs::remove_all(source);
    fs::remove_all(output);
  }
}

}  // namespace
}  // namespace zorvint
