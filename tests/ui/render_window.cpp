// Renders the window to PNG files in the folder named on the command line:
// form1.png as the window opens, form1-rows.png with a few rows of a run,
// one of them failed, form1-long-run.png after a run of more rows than the
// list shows, form1-resized.png 100 pixels wider and taller, and
// progress.png, the dialog a long run shows. Under a window manager (the
// xcb platform) it also writes form1-framed.png, the screen under the
// window with its frame, and form1-maximised.png.
//
// It fails when what it shows is wrong where a person would see it: a
// control outside its container, a caption wider than its box, a list that
// does not end inside the window or, after the long run, does not show its
// last row.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <cstdio>
#include <string>

#include "ui/qt/designed_look.h"
#include "ui/qt/form1.h"
#include "ui/qt/report_list.h"
#include "ui/qt/run_session.h"

namespace {

zorvint::Text U32(const char* utf8) { return QString::fromUtf8(utf8).toStdU32String(); }

// Every control inside its container, every caption within its box.
bool Whole(const QWidget& window, const char* when) {
  bool whole = true;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    if (control->objectName().isEmpty() || !control->isVisible() || !control->parentWidget()) continue;
    const QRect inside = control->parentWidget()->rect();
    if (!inside.contains(control->geometry())) {
      std::fprintf(stderr, "%s: %s lies outside its container\n", when, qPrintable(control->objectName()));
      whole = false;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control); button && !button->text().contains('\n')) {
      const QRect needed = button->fontMetrics().boundingRect(button->rect(), Qt::TextWordWrap, button->text());
      if (needed.width() > button->width()) {
        std::fprintf(stderr, "%s: the caption of %s is cut\n", when, qPrintable(button->objectName()));
        whole = false;
      }
    }
  }
  return whole;
}

bool Save(const QPixmap& picture, const QString& path) {
  if (!picture.save(path)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
  return true;
}

// A window manager draws the frame some time after the window is mapped.
void WaitForFrame(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (window.frameGeometry() == window.geometry() && waited.elapsed() < 5000) QTest::qWait(20);
  QTest::qWait(200);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  zorvint::ApplyDesignedLook(application);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

  zorvint::Form1 window(zorvint::QuietServices());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fputs("the window was never shown\n", stderr);
    return 1;
  }
  bool saved = Save(window.grab(), folder.filePath(QStringLiteral("form1.png")));

  zorvint::RunSink& sink = window;
  sink.AddRow({U32("Veter - Pesnya.mp3"), U32("Pesnya"), U32("Veter"), U32("Luchshee")});
  sink.AddRow({U32("Kino - Gruppa krovi.mp3"), U32("Gruppa krovi"), U32("Kino"), U32("Gruppa krovi (1988)")});
  sink.FileFailed({zorvint::FileFailureKind::OpenFailed, U32("Аквариум - Город.mp3"),
                   std::make_error_code(std::errc::permission_denied)});
  sink.AddRow({U32("DDT - Osen'.mp3"), U32("Osen'"), U32("DDT"), U32("")});
  window.findChild<zorvint::ReportList*>(QStringLiteral("ListView1"))->ShowAddedItems();
  QTest::qWait(50);
  saved = Save(window.grab(), folder.filePath(QStringLiteral("form1-rows.png"))) && saved;

  saved = Whole(window, "as it opens") && saved;

  {
    const QSize before = window.size();
    window.resize(before.width() + 100, before.height() + 100);
    QTest::qWait(100);
    saved = Whole(window, "resized") && saved;
    saved = Save(window.grab(), folder.filePath(QStringLiteral("form1-resized.png"))) && saved;
    window.resize(before);
    QTest::qWait(50);
  }
  // A run of more rows than the list shows: the list follows them.
  auto* list = window.findChild<zorvint::ReportList*>(QStringLiteral("ListView1"));
  {
    zorvint::RunFeedback feedback;
    zorvint::RunSession session(window, feedback, list);
    for (int k = 0; k < 60; ++k) {
      const std::string number = std::to_string(k);
      sink.AddRow({U32(("Pesnya " + number + ".mp3").c_str()), U32(("Pesnya " + number).c_str()), U32("Veter"),
                   U32("Luchshee")});
      session.Progress(static_cast<std::size_t>(k + 1), 60);
    }
    list->ShowAddedItems();
    QTest::qWait(50);
  }
  if (list->LastRowInView().value_or(0) + 1 != static_cast<std::size_t>(list->ItemCount())) {
    std::fputs("after a long run the list does not show its last row\n", stderr);
    saved = false;
  }
  saved = Save(window.grab(), folder.filePath(QStringLiteral("form1-long-run.png"))) && saved;

  {
    long long now = 0;
    zorvint::RunFeedback feedback([&now] { return now; });
    zorvint::RunSession session(window, feedback);
    now = zorvint::RunSession::kDialogDelay;
    session.Progress(1234, 5000);
    QProgressDialog* dialog = session.Dialog();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog)) {
      std::fputs("the progress dialog was never shown\n", stderr);
      return 1;
    }
    saved = Save(dialog->grab(), folder.filePath(QStringLiteral("progress.png"))) && saved;
  }

  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    WaitForFrame(window);
    const QRect frame = window.frameGeometry();
    QScreen* screen = window.screen();
    saved = Save(screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()),
                 folder.filePath(QStringLiteral("form1-framed.png"))) &&
            saved;
    std::printf("frame %dx%d, client %dx%d, list %dx%d\n", frame.width(), frame.height(), window.width(),
                window.height(), list->width(), list->height());
    window.showMaximized();
    QTest::qWait(500);
    const QRect maximised = window.frameGeometry();
    saved = Whole(window, "maximised") && saved;
    if (list->geometry().bottom() >= window.height()) {
      std::fputs("maximised, the list runs past the window's bottom\n", stderr);
      saved = false;
    }
    saved = Save(screen->grabWindow(0, maximised.x(), maximised.y(), maximised.width(), maximised.height()),
                 folder.filePath(QStringLiteral("form1-maximised.png"))) &&
            saved;
  }
  return saved ? 0 : 1;
}
