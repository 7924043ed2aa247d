/*
 * Builds the Russian texts for a run that failed, for single files that failed and for the
 * progress dialog. ReasonText turns an error code into a phrase, and the longer texts set that
 * phrase into their sentences and add the punctuation around it. A file's text is joined from
 * three parts: the step that failed, then what became of undoing it, then what became of closing
 * the file. The parts read the same error fields, so a change to the wording of one has to be
 * checked against the other two.
 */
#include "ui/form/messages.h"

#include <cerrno>

#include "run/file_errors.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

// Adds the colon, the line breaks and the final full stop itself, so the caller passes its
// sentence without punctuation.
std::string FolderProblem(const std::string& what, const RunFailure& failure) {
  return what + ":\n" + PathText(failure.folder) + "\n\nПричина: " + ReasonText(failure.error) + ".";
}

struct Reason {
  std::errc condition;
  const char* text;
};
// Searched from the top, and the first match wins. The entries are portable conditions, so one
// entry can match codes of different categories, such as a Windows system code and an errno value.
constexpr Reason kReasons[] = {
    {std::errc::no_such_file_or_directory, "нет такого файла или папки"},
    {std::errc::not_a_directory, "это не папка"},
    {std::errc::is_a_directory, "это папка, а не файл"},
    {std::errc::permission_denied, "нет доступа"},
    {std::errc::operation_not_permitted, "нет доступа"},
    {std::errc::read_only_file_system, "диск защищён от записи"},
    {std::errc::no_space_on_device, "на диске нет места"},
    {std::errc::filename_too_long, "слишком длинное имя"},
    {std::errc::file_exists, "файл с таким именем уже есть"},
    {std::errc::device_or_resource_busy, "файл занят другой программой"},
    {std::errc::text_file_busy, "файл занят другой программой"},
    {std::errc::io_error, "сбой чтения или записи на диске"},
    {std::errc::file_too_large, "файл слишком велик"},
    {std::errc::too_many_files_open, "открыто слишком много файлов"},
    {std::errc::too_many_files_open_in_system, "открыто слишком много файлов"},
    {std::errc::too_many_symbolic_link_levels, "слишком много ссылок подряд"},
    {std::errc::no_such_device, "устройство недоступно"},
    {std::errc::no_such_device_or_address, "устройство недоступно"},
    {std::errc::invalid_argument, "недопустимое имя файла"},
    {std::errc::not_enough_memory, "не хватает памяти"},
    {std::errc::cross_device_link, "папки на разных дисках"},
    {std::errc::broken_pipe, "читающая программа закрыла канал"},
};

}  // namespace

std::string PathText(const std::filesystem::path& path) {
#ifdef _WIN32
  // From C++20 on u8string holds char8_t, which does not convert to std::string, so the bytes are
  // copied one by one.
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
#else
  // The native name is a string of bytes here, not UTF-16, so it is decoded first and then written
  // out as UTF-8.
  return EncodeUtf8(DecodeFileName(path.native()));
#endif
}

std::string ReasonText(const std::error_code& error) {
  // The program's own errors are asked about first, as the table below holds system conditions
  // only.
  if (error == FileError::NotRegularFile) return "это не обычный файл";
  if (error == FileError::UnexpectedEnd) return "файл короче, чем ожидалось";
  for (const Reason& reason : kReasons)
    if (error == reason.condition) return reason.text;
#ifdef EDQUOT
  // The quota error has no name in std::errc, so it cannot stand in the table and is compared by
  // its errno value, on platforms that define it.
  if (error == std::error_condition(EDQUOT, std::generic_category())) return "исчерпана квота на диске";
#endif
  // Code 0 means that no cause was recorded; without this test the text would speak of system
  // error 0.
  if (!error) return "неизвестна";
  return "системная ошибка " + std::to_string(error.value());
}

std::string RunFailureText(const RunFailure& failure, bool nothingChanged) {
  // Starts with its own line break, so that it can be appended to any text and, when empty, leaves
  // no blank line.
  const std::string untouched = nothingChanged ? "\nНи один файл не изменён." : "";
  switch (failure.kind) {
    case RunFailureKind::SourceFolderEmpty:
      return "Не указана папка, из которой перекодировать MP3 (поле «Из папки:»)." + untouched;
    case RunFailureKind::SourceFolderMissing:
      return FolderProblem("Не найдена папка, из которой перекодировать MP3", failure) + untouched;
    case RunFailureKind::SourceFolderUnreadable:
      return FolderProblem("Не удалось прочитать папку", failure) + untouched;
    case RunFailureKind::OutputFolderEmpty:
      return "Не указана папка, в которую копировать перекодированные MP3." + untouched;
    case RunFailureKind::OutputFolderMissing:
      return FolderProblem("Не найдена папка, в которую копировать перекодированные MP3", failure) +
             "\nСоздайте её или выберите другую." + untouched;
    // Here untouched is not appended, whatever nothingChanged says: at a flush files may already
    // have been written.
    case RunFailureKind::FlushFailed:
      return FolderProblem("Не удалось дописать файлы на диск", failure) +
             "\nЗаписанные файлы могут быть неполными: не извлекайте диск и запустите перекодирование ещё раз.";
  }
  // Reached only by a kind that has no case above. With no default label a compiler can warn when
  // a new kind is left out.
  return "Перекодирование не удалось." + untouched;
}

namespace {

std::string FailedStepText(const FileFailure& failure) {
  const std::string reason = ReasonText(failure.error);
  switch (failure.kind) {
    case FileFailureKind::Vanished:
      return "Файла больше нет в папке";
    case FileFailureKind::CopyFailed:
      return "Не удалось скопировать: " + reason;
    case FileFailureKind::OutputFolderNotMade:
      return "Не скопирован: не удалось создать папку " + PathText(failure.folder) + ": " + reason;
    case FileFailureKind::NameTooLong:
      return "Не удалось скопировать: слишком длинное новое имя";
    case FileFailureKind::WouldReplaceSource:
      return "Не скопирован: копия заменила бы другой исходный файл";
    case FileFailureKind::OpenFailed:
      return "Не удалось открыть: " + reason;
    case FileFailureKind::ReadFailed:
      return "Не удалось прочитать: " + reason;
    case FileFailureKind::WriteFailed:
      // The order of these tests matters. An undo error without a leftover means that the old tag
      // was not put back, so the tag is half written. With a leftover, the undo error is about
      // deleting the temporary copy. The file is said to be as it was only when it also closed
      // without an error.
      if (failure.undoError && failure.leftover.empty()) return "Тег записан не до конца: " + reason;
      // Undoing went through, but a failed close cannot promise it reached the disk.
      if (failure.closeError) return "Тег не записан: " + reason;
      return "Тег не записан, файл остался как был: " + reason;
    case FileFailureKind::CloseFailed:
      return "Не удалось закрыть файл, новый тег мог не сохраниться: " + reason;
    case FileFailureKind::CloseFailedNothingWritten:
      return "Не удалось закрыть файл: " + reason + "; в файл ничего не записывалось";
    case FileFailureKind::IsLink:
      return "Это ссылка: файл, на который она указывает, не изменён";
    case FileFailureKind::Changing:
      return "Файл меняется: его длина изменилась во время работы, ничего не записано, попробуйте позже";
  }
  return "Не обработан: " + reason;
}

}  // namespace

namespace {

// One error field serves two cases: if leftover names a file, that copy could not be deleted,
// otherwise the old tag could not be restored. The text starts with a semicolon because it
// continues the step's sentence.
std::string UndoText(const FileFailure& failure) {
  if (!failure.undoError) return {};
  const std::string reason = ReasonText(failure.undoError);
  if (!failure.leftover.empty())
    return "; осталась временная копия " + PathText(failure.leftover) + ", удалить её не удалось: " + reason;
  return "; вернуть прежний тег не удалось: " + reason;
}

std::string CloseText(const FileFailure& failure) {
  if (!failure.closeError) return {};
  const std::string reason = ReasonText(failure.closeError);
  // This completes the shorter sentence that FailedStepText gives for a failed write with a close
  // error: the old tag went back, but may not have been saved in full. After an undo error that
  // would be untrue, so the plain text follows instead.
  if (failure.kind == FileFailureKind::WriteFailed && !failure.undoError)
    return "; прежний тег возвращён, но файл не удалось закрыть, и тег мог сохраниться не полностью: " + reason;
  return "; файл не удалось закрыть: " + reason;
}

}  // namespace

std::string FileFailureText(const FileFailure& failure) {
  return FailedStepText(failure) + UndoText(failure) + CloseText(failure);
}

std::string FailedFilesText(std::size_t failed, std::size_t inAll) {
  return "Не удалось обработать файлов: " + std::to_string(failed) + " из " + std::to_string(inAll) +
         ".\nПричины указаны в списке, в колонке «Title».";
}

std::string ProgressTitle() { return "Перекодирование"; }

std::string ProgressText(std::size_t done, std::size_t inAll) {
  return std::to_string(done) + " из " + std::to_string(inAll);
}

std::string FlushingText() { return "Запись на диск…"; }

std::string CancelText() { return "Отмена"; }

std::string OkText() { return "ОК"; }

}  // namespace zorvint
