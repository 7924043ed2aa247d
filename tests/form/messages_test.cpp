/*
 * Checks the Russian sentences a user reads when a run or a single file fails. Failures and error
 * codes are built by hand and turned into text by the message functions, so no disk is touched and
 * the folder in kFolder need not exist. Some tests look only for a phrase or for stray Latin
 * letters and leave the rest of the wording free. Others compare the whole sentence, which then
 * has to change together with the messages.
 */
#include "ui/form/messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>

#include "run/file_errors.h"

using namespace zorvint;

namespace {

// Built from UTF-8 on every platform (on Windows a plain string would be
// taken as the 8-bit code page).
const std::filesystem::path kFolder = u8"/home/user/Музыка";

// What the user reads, less the folder's path and the names the window
// itself shows in Latin letters, has no Latin letter left.
bool AllRussian(std::string text) {
  // Each search starts again from the beginning and ends because every erase shortens the text.
  // Only these exact spellings are forgiven: a path such as "/home/user/Музыка/.part" would leave
  // "/.part" behind and fail.
  for (const std::string name : {"/home/user/Музыка", "MP3", "Title"})
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.erase(at, name.size());
  // The UTF-8 bytes of Cyrillic letters lie outside both ASCII ranges, so comparing byte by byte
  // is enough. An empty text passes too, which is why a caller that needs a message must also test
  // for emptiness.
  return std::none_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(MessagesTest, RunFailuresNameTheFolderAndTheReason) {
  const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
  const struct {
    RunFailureKind kind;
    bool namesFolder;
  } kinds[] = {
      {RunFailureKind::SourceFolderEmpty, false},     {RunFailureKind::SourceFolderMissing, true},
      {RunFailureKind::SourceFolderUnreadable, true}, {RunFailureKind::OutputFolderEmpty, false},
      {RunFailureKind::OutputFolderMissing, true},
  };
  for (const auto& kind : kinds) {
    // A kind that names no folder gets an empty path and a zero error code, so its text has to
    // make sense without either.
    const RunFailure failure{kind.kind, kind.namesFolder ? kFolder : std::filesystem::path(),
                             kind.namesFolder ? missing : std::error_code()};
    const std::string text = RunFailureText(failure);
    EXPECT_TRUE(AllRussian(text)) << text;
    EXPECT_TRUE(Contains(text, "Ни один файл не изменён.")) << text;
    if (kind.namesFolder) {
      EXPECT_TRUE(Contains(text, "/home/user/Музыка")) << text;
      EXPECT_TRUE(Contains(text, "нет такого файла или папки")) << text;
    }
  }
}

TEST(MessagesTest, FileFailuresAreRussian) {
  const auto denied = std::make_error_code(std::errc::permission_denied);
  for (FileFailureKind kind : {FileFailureKind::Vanished, FileFailureKind::CopyFailed, FileFailureKind::NameTooLong,
                               FileFailureKind::WouldReplaceSource, FileFailureKind::OpenFailed,
                               FileFailureKind::ReadFailed, FileFailureKind::WriteFailed, FileFailureKind::CloseFailed,
                               FileFailureKind::CloseFailedNothingWritten, FileFailureKind::IsLink,
                               FileFailureKind::Changing}) {
    // The file name is in Latin letters and is not among the names AllRussian forgives, so this
    // also requires that the text leaves the name out.
    const std::string text = FileFailureText({kind, U"song.mp3", denied});
    EXPECT_TRUE(!text.empty() && AllRussian(text)) << text;
  }
  EXPECT_EQ(FileFailureText({FileFailureKind::OpenFailed, U"song.mp3", denied}), "Не удалось открыть: нет доступа");
}

// A step whose undoing failed too must not claim the file is as it was.
TEST(MessagesTest, UndoingThatFailedIsTold) {
  const auto full = std::make_error_code(std::errc::no_space_on_device);
  const auto gone = std::make_error_code(std::errc::no_such_device);
  // The third value is the error that stopped the write, the fourth the error met while undoing
  // it; the sentence gives both reasons in that order.
  const std::string inPlace = FileFailureText({FileFailureKind::WriteFailed, U"song.mp3", full, gone});
  EXPECT_EQ(inPlace,
            "Тег записан не до конца: на диске нет места; "
            "вернуть прежний тег не удалось: устройство недоступно");
  const std::string copy =
      FileFailureText({FileFailureKind::WriteFailed, U"song.mp3", full, gone, std::filesystem::path(u8"/home/user/Музыка/.part")});
  EXPECT_TRUE(Contains(copy, "осталась временная копия /home/user/Музыка/.part")) << copy;
  EXPECT_FALSE(Contains(inPlace, "как был")) << inPlace;
}

TEST(MessagesTest, Reasons) {
  // Errno values in the generic category and the program's own FileError codes go through the same
  // function. The made-up number 4242 takes the fallback, which shows the number itself.
  const struct {
    std::error_code error;
    const char* reason;
  } cases[] = {
      {std::error_code(ENOENT, std::generic_category()), "нет такого файла или папки"},
      {std::error_code(EACCES, std::generic_category()), "нет доступа"},
      {std::error_code(EROFS, std::generic_category()), "диск защищён от записи"},
      {std::error_code(ENOSPC, std::generic_category()), "на диске нет места"},
      {std::error_code(EIO, std::generic_category()), "сбой чтения или записи на диске"},
      {make_error_code(FileError::UnexpectedEnd), "файл короче, чем ожидалось"},
      {make_error_code(FileError::NotRegularFile), "это не обычный файл"},
      {std::error_code(4242, std::generic_category()), "системная ошибка 4242"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReasonText(c.error), c.reason);
}

TEST(MessagesTest, EndOfRunCounts) {
  const std::string text = FailedFilesText(2, 10);
  // Only the first line is compared here; if there were no line break, find would give npos and
  // substr the whole text.
  EXPECT_EQ(text.substr(0, text.find('\n')), "Не удалось обработать файлов: 2 из 10.");
  EXPECT_TRUE(AllRussian(text));
}

}  // namespace
