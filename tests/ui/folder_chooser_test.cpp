/*
 * Tests how a folder dialog's answer becomes a path, first as a plain function over strings and
 * then through the real dialog. The dialog blocks its caller, so a test must queue its answer with
 * AnswerDialog before opening it; the answer then runs inside the dialog's own event loop.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/qt/ВыборПапки.h"
#include "ui_tests.h"

namespace {

// Answers the folder dialog once it is up, through what a user would do
// with it; whatever happens, the dialog does not stay open.
void AnswerDialog(std::function<void(QFileDialog&)> answer) {
  // The zero delay fires once an event loop runs, which here is the dialog's. By then AnswerDialog
  // has returned, so the callback is captured by copy.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    answer(*dialog);
    // Without this, an answer that did not close the dialog would leave the test waiting for ever.
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace

class FolderChooserTest : public QObject {
  Q_OBJECT

 private slots:
  void chosenFolderPath_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("path");
    QTest::newRow("a folder") << "%1/Музыка"
                              << "%1/Музыка";
    QTest::newRow("a trailing separator") << "%1/Музыка/"
                                          << "%1/Музыка";
    QTest::newRow("the root") << "/"
                              << "/";
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("a file") << "%1/song.mp3"
                            << "";
    QTest::newRow("nothing there") << "%1/gone"
                                   << "";
  }

  void chosenFolderPath() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("Музыка")));
    QFile file(root.filePath(QStringLiteral("song.mp3")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QFETCH(QString, answer);
    QFETCH(QString, path);
    // Only rows with a "%1" go through arg, which warns when it finds no marker to replace.
    const auto inRoot = [&](const QString& text) { return text.contains("%1") ? text.arg(root.path()) : text; };
    QCOMPARE(zorvint::ChosenFolderPath(inRoot(answer)), QDir::toNativeSeparators(inRoot(path)));
  }

  void dialogIsModalToItsOwnerAndTitled() {
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QString title;
    QWidget* parent = nullptr;
    bool modal = false;
    AnswerDialog([&](QFileDialog& dialog) {
      title = dialog.windowTitle();
      parent = dialog.parentWidget();
      modal = dialog.isModal();
    });
    // The answer only looks at the dialog, so it is rejected and the result is empty. The locals
    // captured by reference outlive the call.
    QCOMPARE(zorvint::ВыбратьПапку(&owner), QString());
    QCOMPARE(title, QString::fromUtf8("Выберите папку..."));
    QCOMPARE(parent, &owner);
    QVERIFY(modal);
  }

  void dialogGivesTheChosenFolder() {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Музыка"));
    QVERIFY(QDir().mkdir(folder));
    QWidget owner;
    AnswerDialog([&](QFileDialog& dialog) {
      dialog.setDirectory(folder);
      // The button box exists only in Qt's own dialog, not in a native one. With nothing selected,
      // Open accepts the folder being shown.
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    QCOMPARE(zorvint::ВыбратьПапку(&owner), QDir::toNativeSeparators(folder));
  }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included after it, as below.
std::unique_ptr<QObject> MakeFolderChooserTest() { return std::make_unique<FolderChooserTest>(); }

#include "folder_chooser_test.moc"
