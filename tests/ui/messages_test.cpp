/*
 * Checks the texts a user reads when a whole run fails, when a single file fails and when a run
 * ends with failed files. Each test builds the failure or the error code by hand, passes it to the
 * function that words it and inspects the text returned, so no real file has to fail. Some texts
 * are compared in full; others must hold a given phrase and pass AllRussian, which catches a
 * system message that slipped through untranslated. MakeMessagesTest hands the tests over as a
 * plain QObject.
 */
#include "ui/messages.h"

#include <QRegularExpression>
#include <QTest>
#include <cerrno>

#include "run/file_errors.h"
#include "ui_tests.h"

using namespace zorvint;

namespace {

// AllRussian spells this path out a second time, so the two must change together. Otherwise the
// Latin letters of /home/user would count as untranslated text.
const std::filesystem::path kFolder = "/home/user/Музыка";

// What the user reads, less the folder's path and the names the window
// itself shows in Latin letters, has no Latin letter left.
bool AllRussian(QString text) {
  text.remove(QString::fromUtf8("/home/user/Музыка"));
  text.remove(QStringLiteral("MP3"));
  text.remove(QStringLiteral("Title"));
  // An empty text passes as well, so a caller for whom that matters has to check for it
  // separately.
  return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

}  // namespace

class MessagesTest : public QObject {
  Q_OBJECT

 private slots:
  void runFailuresNameTheFolderAndTheReason() {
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
      // The two kinds for an empty folder setting have no path to name and no system error behind
      // them, so they get a default path and a zero error code.
      const RunFailure failure{kind.kind, kind.namesFolder ? kFolder : std::filesystem::path(),
                               kind.namesFolder ? missing : std::error_code()};
      const QString text = RunFailureText(failure);
      QVERIFY2(AllRussian(text), qPrintable(text));
      // Each kind must tell the user that nothing was changed, whatever stopped the run.
      QVERIFY2(text.contains(QString::fromUtf8("Ни один файл не изменён.")), qPrintable(text));
      if (kind.namesFolder) {
        QVERIFY2(text.contains(QString::fromUtf8("/home/user/Музыка")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("нет такого файла или папки")), qPrintable(text));
      }
    }
  }

  void fileFailuresAreRussian() {
    const auto denied = std::make_error_code(std::errc::permission_denied);
    for (FileFailureKind kind : {FileFailureKind::Vanished, FileFailureKind::CopyFailed, FileFailureKind::NameTooLong,
                                 FileFailureKind::WouldReplaceSource, FileFailureKind::OpenFailed,
                                 FileFailureKind::ReadFailed, FileFailureKind::WriteFailed, FileFailureKind::CloseFailed}) {
      // The name song.mp3 also tests the text: AllRussian strips MP3 in capitals only, so a
      // message that repeated the file's name would fail here.
      const QString text = FileFailureText({kind, U"song.mp3", denied});
      QVERIFY2(!text.isEmpty() && AllRussian(text), qPrintable(text));
    }
    // Pins the layout in full: what could not be done, a colon, then the reason.
    QCOMPARE(FileFailureText({FileFailureKind::OpenFailed, U"song.mp3", denied}),
             QString::fromUtf8("Не удалось открыть: нет доступа"));
  }

  // A step whose undoing failed too must not claim the file is as it was.
  void undoingThatFailedIsTold() {
    const auto full = std::make_error_code(std::errc::no_space_on_device);
    const auto gone = std::make_error_code(std::errc::no_such_device);
    // The third value is why the write failed, the fourth why undoing it failed. With no fifth
    // value the text speaks of the tag in the file itself.
    const QString inPlace = FileFailureText({FileFailureKind::WriteFailed, U"song.mp3", full, gone});
    QCOMPARE(inPlace, QString::fromUtf8("Тег записан не до конца: на диске нет места; "
                                        "вернуть прежний тег не удалось: устройство недоступно"));
    // The fifth value is the path of a temporary copy left behind, and the text must name it so
    // that the user can find it.
    const QString copy =
        FileFailureText({FileFailureKind::WriteFailed, U"song.mp3", full, gone, "/home/user/Музыка/.part"});
    QVERIFY2(copy.contains(QString::fromUtf8("осталась временная копия /home/user/Музыка/.part")), qPrintable(copy));
    QVERIFY2(!inPlace.contains(QString::fromUtf8("как был")), qPrintable(inPlace));
  }

  // Qt Test runs reasons() once for each row added here. Plain system numbers and FileError values
  // share the int column, and the bool says which of the two a row holds.
  void reasons_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("fileError");
    QTest::addColumn<QString>("reason");
    QTest::newRow("ENOENT") << ENOENT << false << QString::fromUtf8("нет такого файла или папки");
    QTest::newRow("EACCES") << EACCES << false << QString::fromUtf8("нет доступа");
    QTest::newRow("EROFS") << EROFS << false << QString::fromUtf8("диск защищён от записи");
    QTest::newRow("ENOSPC") << ENOSPC << false << QString::fromUtf8("на диске нет места");
    QTest::newRow("EIO") << EIO << false << QString::fromUtf8("сбой чтения или записи на диске");
    QTest::newRow("short file") << static_cast<int>(FileError::UnexpectedEnd) << true
                                << QString::fromUtf8("файл короче, чем ожидалось");
    QTest::newRow("not a file") << static_cast<int>(FileError::NotRegularFile) << true
                                << QString::fromUtf8("это не обычный файл");
    // A number with no wording of its own still gives a Russian text, with the number kept in it.
    QTest::newRow("unknown") << 4242 << false << QString::fromUtf8("системная ошибка 4242");
  }

  void reasons() {
    QFETCH(int, value);
    QFETCH(bool, fileError);
    QFETCH(QString, reason);
    // An error code is a number and a category, so the same number can mean different things.
    // FileError values need make_error_code to get their own category; the errno values belong to
    // the generic one.
    const std::error_code error =
        fileError ? make_error_code(static_cast<FileError>(value)) : std::error_code(value, std::generic_category());
    QCOMPARE(ReasonText(error), reason);
  }

  void endOfRunCounts() {
    // Only the first line is compared in full. The rest is checked just for Latin letters, so its
    // wording can change freely.
    QCOMPARE(FailedFilesText(2, 10).section('\n', 0, 0), QString::fromUtf8("Не удалось обработать файлов: 2 из 10."));
    QVERIFY(AllRussian(FailedFilesText(2, 10)));
  }
};

std::unique_ptr<QObject> MakeMessagesTest() { return std::make_unique<MessagesTest>(); }

#include "messages_test.moc"
