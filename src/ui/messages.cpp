/*
 * Turns the failures and counts of a run into Russian text. RunFailureText words a run that could
 * not go ahead and FileFailureText a single file, and both take the cause from ReasonText.
 * ReasonText tries the FileError values first, then a table of standard conditions, and falls back
 * to a plain number. Nothing here keeps state, so a text depends on its arguments alone.
 */
#include "ui/messages.h"

#include <cerrno>

#include "run/file_errors.h"
#include "ui/text_conversion.h"

namespace zorvint {
namespace {

// The cast settles which overload of QString::number is meant on platforms where std::size_t
// matches none exactly.
QString Number(std::size_t value) { return QString::number(static_cast<qulonglong>(value)); }

QString FolderProblem(const QString& what, const RunFailure& failure) {
  // One arg call with all three values fills the places in a single pass, so a folder whose name
  // contains "%3" is printed as it is.
  return QStringLiteral("%1:\n%2\n\nПричина: %3.").arg(what, ToQString(failure.folder), ReasonText(failure.error));
}

// Holds a condition, not a code: a system code compares equal to it when its category maps the
// code there, so platform codes need no rows of their own.
struct Reason {
  std::errc condition;
  const char* text;
};
// Scanned from the top; conditions that mean the same to the user share a text, as the two for
// refused access do.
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
};

}  // namespace

QString ReasonText(const std::error_code& error) {
  if (error == FileError::NotRegularFile) return QStringLiteral("это не обычный файл");
  if (error == FileError::UnexpectedEnd) return QStringLiteral("файл короче, чем ожидалось");
  for (const Reason& reason : kReasons)
    if (error == reason.condition) return QString::fromUtf8(reason.text);
#ifdef EDQUOT
  // std::errc has no member for an exceeded quota, so EDQUOT is compared as a generic condition
  // where the platform defines it.
  if (error == std::error_condition(EDQUOT, std::generic_category())) return QStringLiteral("исчерпана квота на диске");
#endif
  // Zero means no error was recorded. It matches none of the tests above, and FolderProblem then
  // reads «Причина: неизвестна.»
  if (!error) return QStringLiteral("неизвестна");
  return QStringLiteral("системная ошибка %1").arg(error.value());
}

QString RunFailureText(const RunFailure& failure) {
  // Begins with a newline because it is appended to a finished sentence.
  const QString untouched = QStringLiteral("\nНи один файл не изменён.");
  switch (failure.kind) {
    case RunFailureKind::SourceFolderEmpty:
      return QStringLiteral("Не указана папка, из которой перекодировать MP3 (поле «Из папки:»).") + untouched;
    case RunFailureKind::SourceFolderMissing:
      return FolderProblem(QStringLiteral("Не найдена папка, из которой перекодировать MP3"), failure) + untouched;
    case RunFailureKind::SourceFolderUnreadable:
      return FolderProblem(QStringLiteral("Не удалось прочитать папку"), failure) + untouched;
    case RunFailureKind::OutputFolderEmpty:
      return QStringLiteral("Не указана папка, в которую копировать перекодированные MP3.") + untouched;
    case RunFailureKind::OutputFolderMissing:
      return FolderProblem(QStringLiteral("Не найдена папка, в которую копировать перекодированные MP3"), failure) +
             QStringLiteral("\nСоздайте её или выберите другую.") + untouched;
  }
  return QStringLiteral("Перекодирование не удалось.") + untouched;
}

namespace {

QString FailedStepText(const FileFailure& failure) {
  const QString reason = ReasonText(failure.error);
  switch (failure.kind) {
    case FileFailureKind::Vanished:
      return QStringLiteral("Файла больше нет в папке");
    case FileFailureKind::CopyFailed:
      return QStringLiteral("Не удалось скопировать: %1").arg(reason);
    case FileFailureKind::NameTooLong:
      return QStringLiteral("Не удалось скопировать: слишком длинное новое имя");
    case FileFailureKind::WouldReplaceSource:
      return QStringLiteral("Не скопирован: копия заменила бы другой исходный файл");
    case FileFailureKind::OpenFailed:
      return QStringLiteral("Не удалось открыть: %1").arg(reason);
    case FileFailureKind::ReadFailed:
      return QStringLiteral("Не удалось прочитать: %1").arg(reason);
    case FileFailureKind::WriteFailed:
      // An undoError without a leftover means the old tag could not be put back, so the file is
      // half written. With a leftover, the undoError is about deleting the temporary copy, and the
      // file itself is as it was.
      if (failure.undoError && failure.leftover.empty())
        return QStringLiteral("Тег записан не до конца: %1").arg(reason);
      return QStringLiteral("Тег не записан, файл остался как был: %1").arg(reason);
    case FileFailureKind::CloseFailed:
      return QStringLiteral("Не удалось закрыть файл, новый тег мог не сохраниться: %1").arg(reason);
  }
  return QStringLiteral("Не обработан: %1").arg(reason);
}

}  // namespace

// Appends the outcome of a failed undo to the step that failed. A write stopped by a full disk,
// whose undo met an I/O error, gives «Тег записан не до конца: на диске нет места; вернуть прежний
// тег не удалось: сбой чтения или записи на диске».
QString FileFailureText(const FileFailure& failure) {
  const QString step = FailedStepText(failure);
  if (!failure.undoError) return step;
  const QString reason = ReasonText(failure.undoError);
  if (!failure.leftover.empty())
    return QStringLiteral("%1; осталась временная копия %2, удалить её не удалось: %3")
        .arg(step, ToQString(failure.leftover), reason);
  return QStringLiteral("%1; вернуть прежний тег не удалось: %2").arg(step, reason);
}

QString FailedFilesText(std::size_t failed, std::size_t inAll) {
  return QStringLiteral("Не удалось обработать файлов: %1 из %2.\nПричины указаны в списке, в колонке «Title».")
      .arg(Number(failed), Number(inAll));
}

QString ProgressTitle() { return QStringLiteral("Перекодирование"); }

QString ProgressText(std::size_t done, std::size_t inAll) {
  return QStringLiteral("%1 из %2").arg(Number(done), Number(inAll));
}

QString CancelText() { return QStringLiteral("Отмена"); }

QString OkText() { return QStringLiteral("ОК"); }

}  // namespace zorvint
