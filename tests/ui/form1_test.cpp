/*
 * Drives the whole main window through a WindowHarness, which builds it and records the messages,
 * opened addresses and chooser calls instead of letting them reach the user. The first tests
 * compare the window as built with its designed places, texts and states. The later ones show it,
 * send real clicks and keys, and run the conversion on MP3 files in temporary folders, then read
 * the list, the recorded messages and the files themselves. Clicks by position, focus and
 * visibility need the window shown first.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>

#include "mp3_fixture.h"
#include "ui/qt/designed_look.h"
#include "ui/qt/report_list.h"
#include "ui/form/site_address.h"
#include "ui/qt/wrapped_buttons.h"
#include "ui_tests.h"
#include "designed_places.h"
#include "window_harness.h"

using zorvint::MessageKind;
using zorvint::ReportList;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The window shows and takes paths with the platform's separators, while the tests build them with
// "/".
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// Points of the window's client area, from the designed places: a point in
// a box but past its caption shows that the whole box takes the click.
constexpr QPoint kCheck1PastCaption{3 + 15 + 146, 3 + 15 + 8};
constexpr QPoint kCheck2PastCaption{3 + 15 + 132, 3 + 36 + 6};
constexpr QPoint kOption1PastCaption{3 + 9 + 182, 3 + 108 + 20};
// Label3 stands at (399, 0) in the form itself, as labelsSizeToTheirText checks, so the click
// lands at (439, 6), 40 pixels into the label.
constexpr QPoint kLabel3Middle{399 + 40, 6};

// The click goes to the native window, so Qt itself picks the control under the point, as it does
// for a user. That window handle exists only once the window has been shown.
void ClickAt(zorvint::Form1& window, QPoint point) {
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point);
}

// The rows of the list, each as its four column texts joined by " | ".
QStringList Rows(const ReportList& list) {
  QStringList rows;
  for (int item = 0; item < list.ItemCount(); ++item) {
    QStringList columns;
    for (int column = 0; column < list.ColumnCount(); ++column) columns << list.SubItem(item, column);
    rows << columns.join(QStringLiteral(" | "));
  }
  return rows;
}

// A source folder and an output folder, both existing.
struct RunFolders {
  // The members are initialised in this order: the paths need root, and made needs both paths. The
  // folders are deleted together with root.
  QTemporaryDir root;
  QString source = root.filePath(QStringLiteral("source"));
  QString output = root.filePath(QStringLiteral("output"));
  // A member initialiser cannot fail a test, so the result is kept for the test to verify before
  // it uses the paths.
  bool made = QDir().mkpath(source) && QDir().mkpath(output);
};

}  // namespace

// QTest runs each private slot as a test, and one with a matching _data slot once for each row.
// Each test builds its own harness, so no state passes from one to the next.
class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void fontResolved() {
    WindowHarness harness;
    // QFontInfo tells which font is really in use, not the one asked for. The measured sizes in
    // the other tests depend on it, so a missing font shows up here by name.
    const QFontInfo font(harness.Find<QWidget>("Check3")->font());
    QCOMPARE(font.family(), QString::fromLatin1(zorvint::kDesignedFontFamily));
    QCOMPARE(font.pixelSize(), 11);
  }

  void designedPlaces_data() {
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("place");
    // The row's name is also the object name of the control, which the test looks up through
    // currentDataTag.
    for (const auto& row : zorvint::testing::kDesignedPlaces)
      QTest::newRow(row.name) << Utf8(row.container) << QRect(row.left, row.top, row.width, row.height);
  }

  // Before the first showing, whose resize lays the list out anew.
  void designedPlaces() {
    WindowHarness harness;
    QFETCH(QString, container);
    QFETCH(QRect, place);
    const QWidget* control = harness.Find<QWidget>(QTest::currentDataTag());
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(control->geometry(), place);
  }

  void labelsSizeToTheirText_data() {
    QTest::addColumn<QString>("container");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("Label1") << Utf8("Form1") << QPoint(270, 3);
    QTest::newRow("Label2") << Utf8("Frame2") << QPoint(6, 18);
    QTest::newRow("Label3") << Utf8("Form1") << QPoint(399, 0);
  }

  void labelsSizeToTheirText() {
    WindowHarness harness;
    QFETCH(QString, container);
    QFETCH(QPoint, topLeft);
    const auto* label = harness.Find<QLabel>(QTest::currentDataTag());
    QVERIFY(label);
    QCOMPARE(label->parentWidget()->objectName(), container);
    QCOMPARE(label->pos(), topLeft);
    // Position is designed but size is not: a label must be exactly as large as its text measures
    // in the current font.
    QCOMPARE(label->size(), label->fontMetrics().size(0, label->text()));
    QVERIFY(!label->autoFillBackground());
    // And the container shows all of it, inside its frame.
    const QRect inside = label->parentWidget()->rect().adjusted(0, 0, -2, -2);
    // Only the right and bottom edges were moved in by 2 pixels, as text can outgrow a container
    // only on those sides when its top left is fixed.
    QVERIFY2(inside.contains(label->geometry()), qPrintable(label->text()));
  }

  void texts() {
    WindowHarness harness;
    QCOMPARE(harness.window().windowTitle(), Utf8("Зорвинт V1.1 beta"));
    // QIcon scales a picture down but not up, so an icon without a large enough picture would give
    // a smaller size here.
    for (int size : {16, 32, 48}) QCOMPARE(harness.window().windowIcon().pixmap(size).size(), QSize(size, size));
    const struct {
      const char* name;
      const char* text;
    } captions[] = {
        {"Check1", "Перекод. имена файлов"},
        {"Check2", "Перекод. MP3 Теги"},
        {"Check3", "Если нет Тегов, создавать их из имени файлов, по шаблону: если есть \"-\" или по пробелу \" \""},
        {"Option1", "Копировать перекодированные MP3 в другую папку"},
        {"Command2", "..."},
        {"Command1", "Перекодировать"},
        {"Command3", "..."},
    };
    for (const auto& caption : captions)
      QCOMPARE(harness.Find<QAbstractButton>(caption.name)->text(), Utf8(caption.text));
    QCOMPARE(harness.Find<QGroupBox>("Frame1")->title(), Utf8("Настройки: "));
    QCOMPARE(harness.Find<QGroupBox>("Frame2")->title(), Utf8("Копирование:"));
    QCOMPARE(harness.Find<QLabel>("Label1")->text(), Utf8("Из папки:"));
    QCOMPARE(harness.Find<QLabel>("Label2")->text(), Utf8("Копировать перекодированные MP3 в папку:"));
    QCOMPARE(harness.Find<QLabel>("Label3")->text(), Utf8("Сайт: ") + Utf8(zorvint::kSiteAddress));
    const auto* list = harness.Find<ReportList>("ListView1");
    QStringList headers;
    for (int column = 0; column < list->ColumnCount(); ++column)
      headers << list->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{Utf8("Файл"), "Title", "Artist", "Album"}));
  }

  void captionsFitTheirBoxes() {
    WindowHarness harness;
    for (QAbstractButton* button : harness.window().findChildren<QAbstractButton*>()) {
      const QFontMetrics metrics = button->fontMetrics();
      // Push buttons hold one line, so the plain advance plus the style's margin is enough. Check
      // boxes and radio buttons can wrap their captions and are measured below.
      if (qobject_cast<QPushButton*>(button)) {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        QVERIFY2(metrics.horizontalAdvance(button->text()) + margin <= button->width(), qPrintable(button->text()));
        QVERIFY2(metrics.height() + 2 <= button->height(), qPrintable(button->text()));
        continue;
      }
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      // The style is asked for the area left for the caption beside the indicator, which differs
      // between the two kinds of button.
      const auto element =
          qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
      const QRect contents = button->style()->subElementRect(element, &option, button);
      // In fractions of a pixel, as a whole-pixel rectangle rounds each line
      // out, and less the leading under the last line, which holds no ink.
      const QFontMetricsF exact(button->font());
      const QRectF needed = exact.boundingRect(QRectF(contents), zorvint::CaptionFlags(*button), button->text());
      QVERIFY2(
          needed.width() <= contents.width() && needed.height() - exact.leading() <= contents.height(),
          qPrintable(
              QStringLiteral("%1 needs %2×%3").arg(button->objectName()).arg(needed.width()).arg(needed.height())));
    }
    for (QGroupBox* frame : harness.window().findChildren<QGroupBox*>()) {
      QStyleOptionGroupBox option;
      option.initFrom(frame);
      option.text = frame->title();
      // The style works out the title's place from the option alone, and initFrom fills in only
      // the general state, so the title and the parts wanted must be set by hand.
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
      QVERIFY2(label.width() >= frame->fontMetrics().horizontalAdvance(frame->title()), qPrintable(frame->title()));
      QVERIFY2(frame->rect().contains(label), qPrintable(frame->title()));
    }
  }

  void initialStates() {
    WindowHarness harness;
    QCOMPARE(harness.Find<QCheckBox>("Check1")->checkState(), Qt::Checked);
    QCOMPARE(harness.Find<QCheckBox>("Check2")->checkState(), Qt::PartiallyChecked);
    QCOMPARE(harness.Find<QCheckBox>("Check3")->checkState(), Qt::Checked);
    // Option1 is the only radio button, so a user has no other one to click that would clear it.
    const auto options = harness.window().findChildren<QRadioButton*>();
    QCOMPARE(options.size(), 1);
    QCOMPARE(options[0]->objectName(), QStringLiteral("Option1"));
    QCOMPARE(options[0]->property("index").toInt(), 1);
    QVERIFY(options[0]->isChecked());
    QCOMPARE(harness.Find<QLabel>("Label3")->cursor().shape(), Qt::SizeAllCursor);
    QCOMPARE(harness.Find<ReportList>("ListView1")->ItemCount(), 0);
    for (const QPushButton* button : harness.window().findChildren<QPushButton*>())
      QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    // Focus and visibility mean something only after the showing, so these checks come last.
    QVERIFY(harness.Show());
    QCOMPARE(QApplication::focusWidget(), harness.Find<QWidget>("Command1"));
    QVERIFY(harness.Find<QWidget>("Frame2")->isVisible());
  }

  void loadDefaults() {
    WindowHarness harness;
    // Nothing is shown in this test: the fields, the columns and the first opening of the site are
    // all in place once the harness is built.
    const QString folder = Native(QCoreApplication::applicationDirPath());
    QCOMPARE(harness.Find<QLineEdit>("Text1")->text(), folder);
    QCOMPARE(harness.Find<QLineEdit>("Text2")->text(), folder + QDir::separator() + "OUTMP3");
    QCOMPARE(harness.openedAddresses, std::vector<QUrl>{QUrl(QString::fromStdString(zorvint::SiteUrl()))});
    const auto* list = harness.Find<ReportList>("ListView1");
    QCOMPARE(list->ColumnCount(), 4);
    // Whole-number division: 513 / 4 = 128, so the four columns take 512 pixels and one is left
    // over.
    for (int column = 0; column < 4; ++column) QCOMPARE(list->columnWidth(column), 513 / 4);
  }

  void tabOrder() {
    WindowHarness harness;
    QVERIFY(harness.Show());
    // Focus starts on Command1, as initialStates checks, so the first Tab wraps round to Text1 and
    // the tenth comes back to Command1. A control missing from the chain or added to it would
    // shift the names after it.
    const QStringList expected{"Text1",  "Command2", "ListView1", "Option1", "Check1",
                               "Check2", "Check3",   "Command3",  "Text2",   "Command1"};
    QStringList visited;
    for (int step = 0; step < expected.size(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
  }

  void clicksShowAndHideTheCopyGroup() {
    WindowHarness harness;
    QVERIFY(harness.Show());
    auto* check1 = harness.Find<QCheckBox>("Check1");
    const QWidget* frame2 = harness.Find<QWidget>("Frame2");

    // Check1 starts checked, so the first click clears it and hides the group, and the second
    // brings both back.
    ClickAt(harness.window(), kCheck1PastCaption);
    QCOMPARE(check1->checkState(), Qt::Unchecked);
    QVERIFY(!frame2->isVisible());
    ClickAt(harness.window(), kCheck1PastCaption);
    QCOMPARE(check1->checkState(), Qt::Checked);
    QVERIFY(frame2->isVisible());

    // Option1 shows the group even when it was already selected.
    ClickAt(harness.window(), kCheck1PastCaption);
    QVERIFY(!frame2->isVisible());
    ClickAt(harness.window(), kOption1PastCaption);
    QVERIFY(frame2->isVisible());
    // Option1 shows the group without ticking Check1, so the visible group does not prove that the
    // box is checked.
    QCOMPARE(check1->checkState(), Qt::Unchecked);
  }

  // A grayed box turns checked and from then on only toggles; nothing
  // follows from it.
  void check2ChangesNothingInTheWindow() {
    WindowHarness harness;
    QVERIFY(harness.Show());
    auto* check2 = harness.Find<QCheckBox>("Check2");
    QList<Qt::CheckState> states;
    for (int click = 0; click < 3; ++click) {
      ClickAt(harness.window(), kCheck2PastCaption);
      states << check2->checkState();
    }
    QCOMPARE(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));
    QVERIFY(harness.Find<QWidget>("Frame2")->isVisible());
    QCOMPARE(harness.Find<QCheckBox>("Check1")->checkState(), Qt::Checked);
    QCOMPARE(harness.Find<QCheckBox>("Check3")->checkState(), Qt::Checked);
  }

  void label3OpensTheSite() {
    WindowHarness harness;
    QVERIFY(harness.Show());
    ClickAt(harness.window(), kLabel3Middle);
    const QUrl site(QString::fromStdString(zorvint::SiteUrl()));
    // The first entry comes from building the window, the second from the click.
    QCOMPARE(harness.openedAddresses, (std::vector<QUrl>{site, site}));
  }

  // Outer width − 15 and outer height − 190, frame included; each column a
  // quarter of the list less 2; nothing below 0. Under a window manager the
  // frame comes some time after the showing, and the rule follows it.
  void resizeRule() {
    WindowHarness harness;
    QVERIFY(harness.Show());
    zorvint::Form1& window = harness.window();
    const auto* list = harness.Find<ReportList>("ListView1");
    // A lambda and not a stored size, because QTRY_COMPARE evaluates it again on each try and the
    // frame may still be growing.
    const auto ruled = [&] {
      const QSize outer = window.frameGeometry().size();
      return QSize(std::max(0, outer.width() - 15), std::max(0, outer.height() - 190));
    };
    QTRY_COMPARE(list->size(), ruled());
    // A list 600 wide would give 600 / 4 − 2 = 148 for each column.
    QCOMPARE(list->columnWidth(0), qRound(list->width() / 4.0 - 2));
    // Taken only after the list has settled, so that the frame is already counted in it.
    const QSize outer = window.frameGeometry().size();
    QList<int> before;
    for (int column = 0; column < 4; ++column) before << list->columnWidth(column);

    window.resize(window.width() + 100, window.height());
    QTRY_COMPARE(window.frameGeometry().width(), outer.width() + 100);
    QTRY_COMPARE(list->size(), QSize(outer.width() - 15 + 100, outer.height() - 190));
    // 100 more pixels over four columns is exactly 25 each, so rounding cannot differ from before.
    for (int column = 0; column < 4; ++column) QCOMPARE(list->columnWidth(column), before[column] + 25);

    // Small enough for each rule to go negative: without a frame, 8 − 15 = −7 and 8 − 190 = −182,
    // and a column of an empty list 0 / 4 − 2 = −2. All must be held at 0.
    window.resize(8, 8);
    QTRY_COMPARE(window.size(), QSize(8, 8));
    QTRY_COMPARE(list->size(), QSize(0, 0));
    for (int column = 0; column < 4; ++column) QCOMPARE(list->columnWidth(column), 0);
  }

  // Cancelling the chooser gives an empty text, and the field takes it.
  void chooserFillsTheFields() {
    WindowHarness harness;
    QVERIFY(harness.Show());
    const QString chosen = Native(QStringLiteral("/media/Музыка"));
    // One answer for two clicks: Command2 takes it, and Command3 finds none left and gets the
    // empty text of a cancelled chooser.
    harness.chooserAnswers = {chosen};
    QTest::mouseClick(harness.Find<QPushButton>("Command2"), Qt::LeftButton);
    QTest::mouseClick(harness.Find<QPushButton>("Command3"), Qt::LeftButton);
    QCOMPARE(harness.Find<QLineEdit>("Text1")->text(), chosen);
    QCOMPARE(harness.Find<QLineEdit>("Text2")->text(), QString());
    // Both choosers must belong to the main window, which they block while open.
    QCOMPARE(harness.chooserOwners, (std::vector<QWidget*>{&harness.window(), &harness.window()}));
  }

  void command1FillsTheList_data() {
    QTest::addColumn<bool>("copyMode");
    QTest::addColumn<QStringList>("rows");
    // A built tag's fields are filled with spaces on disk; the list cuts them.
    QTest::newRow("copy") << true
                          << QStringList{"Veter - Pesnya.mp3 | Pesnya | Veter | Luchshee",
                                         "Kino - Gruppa krovi.mp3 | Gruppa krovi | Kino | "};
    QTest::newRow("in place") << false
                              << QStringList{Utf8("Ветер - Песня.mp3 | Pesnya | Veter | Luchshee"),
                                             Utf8("Кино - Группа крови.mp3 | Gruppa krovi | Kino | ")};
  }

  // Check2 is left unchecked: the tags are recoded all the same.
  void command1FillsTheList() {
    // The mode decides only the first column: copies are listed under their new Latin names, files
    // changed in place under the names they keep. The tag columns are the same in both.
    QFETCH(bool, copyMode);
    QFETCH(QStringList, rows);
    RunFolders folders;
    QVERIFY(folders.made);
    QVERIFY(WriteMp3(folders.source + Utf8("/Ветер - Песня.mp3"), {"Песня", "Ветер", "Лучшее"}));
    // Written without tag texts, and Check3 starts checked, so the tag is built from the name:
    // "Кино" before the dash becomes the artist, "Группа крови" after it the title, and the album
    // stays empty.
    QVERIFY(WriteMp3(folders.source + Utf8("/Кино - Группа крови.mp3")));

    WindowHarness harness;
    QVERIFY(harness.Show());
    harness.Find<QLineEdit>("Text1")->setText(Native(folders.source));
    harness.Find<QLineEdit>("Text2")->setText(Native(folders.output));
    // Set directly and not by a click, yet the group must follow it, as the visibility check at
    // the end shows.
    harness.Find<QCheckBox>("Check1")->setCheckState(copyMode ? Qt::Checked : Qt::Unchecked);
    harness.Find<QCheckBox>("Check2")->setCheckState(Qt::Unchecked);
    QTest::mouseClick(harness.Find<QPushButton>("Command1"), Qt::LeftButton);

    const auto* list = harness.Find<ReportList>("ListView1");
    QCOMPARE(Rows(*list), rows);
    // The list's own count and the model's are separate ways to the number of rows and must agree.
    QCOMPARE(list->model()->rowCount(), rows.size());
    QVERIFY(harness.messages.empty());
    QCOMPARE(harness.Find<QWidget>("Frame2")->isVisible(), copyMode);

    // A second run adds its rows after the first one's.
    QTest::mouseClick(harness.Find<QPushButton>("Command1"), Qt::LeftButton);
    // In place, the second run meets tags already in Latin letters, which come out unchanged, so
    // its rows repeat the first ones.
    QCOMPARE(Rows(*list), rows + rows);
  }

  void runFailureIsShown_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    // Only a part of the message, which the test looks for inside the whole text.
    QTest::addColumn<QString>("expected");
    QTest::newRow("no source folder given") << ""
                                            << "output" << Utf8("«Из папки:»");
    QTest::newRow("source folder missing")
        << Utf8("source/Нет такой") << "output" << Utf8("source/Нет такой\n\nПричина: нет такого файла или папки.");
    QTest::newRow("no output folder given") << "source"
                                            << "" << Utf8("Не указана папка, в которую копировать");
    QTest::newRow("output folder missing") << "source"
                                           << "source/OUTMP3" << Utf8("source/OUTMP3\n");
  }

  // Folders are relative to the test's temporary folder.
  void runFailureIsShown() {
    QFETCH(QString, source);
    QFETCH(QString, output);
    QFETCH(QString, expected);
    RunFolders folders;
    QVERIFY(folders.made);
    QVERIFY(WriteMp3(folders.source + "/song.mp3", {"Песня", "", ""}));
    // Kept to show at the end that a run which fails at the start leaves the source file byte for
    // byte as it was.
    const QByteArray before = ReadAll(folders.source + "/song.mp3");
    const auto inRoot = [&](const QString& path) {
      // An empty path stays empty; joined to the root it would name the temporary folder itself,
      // which exists, and the rows with no folder given would test something else.
      return path.isEmpty() ? path : Native(folders.root.filePath(path));
    };

    WindowHarness harness;
    QVERIFY(harness.Show());
    harness.Find<QLineEdit>("Text1")->setText(inRoot(source));
    harness.Find<QLineEdit>("Text2")->setText(inRoot(output));
    QTest::mouseClick(harness.Find<QPushButton>("Command1"), Qt::LeftButton);

    // The count is checked first because the next line reads element 0.
    QCOMPARE(harness.messages.size(), std::size_t{1});
    const ShownMessage& message = harness.messages[0];
    QCOMPARE(message.kind, MessageKind::Warning);
    QCOMPARE(message.owner, &harness.window());
    // The expected part goes through Native like the paths typed into the fields, or its "/" would
    // not match on Windows.
    QVERIFY2(message.text.contains(Native(expected)), qPrintable(message.text));
    QCOMPARE(harness.Find<ReportList>("ListView1")->ItemCount(), 0);
    QCOMPARE(ReadAll(folders.source + "/song.mp3"), before);
  }

  // A name of 120 letters Щ takes 244 bytes; transliterated, 364, more than
  // a file name may have.
  void fileFailureIsShown() {
    RunFolders folders;
    QVERIFY(folders.made);
    // Щ becomes the three characters "Sh'", so 3 × 120 + 4 = 364 goes past the usual limit of 255,
    // while the source name at 244 can still be created.
    const QString longName = QString(120, QChar(0x0429)) + ".mp3";
    QVERIFY(WriteMp3(folders.source + "/" + longName, {"Песня", "", ""}));
    QVERIFY(WriteMp3(folders.source + Utf8("/Ветер.mp3"), {"Песня", "", ""}));

    WindowHarness harness;
    QVERIFY(harness.Show());
    harness.Find<QLineEdit>("Text1")->setText(Native(folders.source));
    harness.Find<QLineEdit>("Text2")->setText(Native(folders.output));
    QTest::mouseClick(harness.Find<QPushButton>("Command1"), Qt::LeftButton);

    const auto* list = harness.Find<ReportList>("ListView1");
    // The file that failed gets a row too, under its old name, with the reason where the title
    // would be.
    QCOMPARE(list->ItemCount(), 2);
    QCOMPARE(list->SubItem(0, 0), Utf8("Veter.mp3"));
    QVERIFY(!list->IsMarkedFailed(0));
    QCOMPARE(list->SubItem(1, 0), longName);
    QCOMPARE(list->SubItem(1, 1), Utf8("Не удалось скопировать: слишком длинное новое имя"));
    QVERIFY(list->IsMarkedFailed(1));
    // The row the warning speaks of is the one selected.
    QCOMPARE(list->currentIndex().row(), 1);
    // One message sums up the run, with the failures counted against all files, here 1 of 2.
    QCOMPARE(harness.messages.size(), std::size_t{1});
    QCOMPARE(harness.messages[0].kind, MessageKind::Warning);
    QVERIFY2(harness.messages[0].text.startsWith(Utf8("Не удалось обработать файлов: 1 из 2.")),
             qPrintable(harness.messages[0].text));
  }

  // Closing the window during a run stops it after the current file; then
  // the window goes.
  void closeDuringARunStopsItThenCloses() {
    RunFolders folders;
    QVERIFY(folders.made);
    for (int k = 0; k < 30; ++k) QVERIFY(WriteMp3(folders.source + QStringLiteral("/song%1.mp3").arg(k), {"Песня", "", ""}));
    long long now = 0;
    int ticks = 0;
    // The harness is given this clock, which moves on by 60 at each reading without any waiting.
    // The fourth reading closes the window, which puts the request in the middle of the run. The
    // lambda refers to the harness it is passed to, so the harness must be fully built by that
    // reading.
    WindowHarness harness([&] {
      if (++ticks == 4) harness.window().close();
      return now += 60;
    });
    QVERIFY(harness.Show());
    harness.Find<QLineEdit>("Text1")->setText(Native(folders.source));
    harness.Find<QCheckBox>("Check1")->setCheckState(Qt::Unchecked);
    QTest::mouseClick(harness.Find<QPushButton>("Command1"), Qt::LeftButton);
    // The click returns only when the run has ended, so the window must already be gone here.
    QVERIFY(!harness.window().isVisible());
    const int rows = harness.Find<ReportList>("ListView1")->ItemCount();
    // At least one file was finished and some were never begun. The exact number depends on how
    // often the run reads the clock, so it is left open.
    QVERIFY(rows > 0);
    QVERIFY(rows < 30);
  }
};

std::unique_ptr<QObject> MakeForm1Test() { return std::make_unique<Form1Test>(); }

#include "form1_test.moc"
