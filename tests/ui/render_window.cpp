// Renders the window to PNG files in the folder named on the command line:
// form1.png as the window opens, form1-rows.png with a few rows of a run,
// one of them failed, and progress.png, the dialog a long run shows. Under a
// window manager (the xcb platform) it also writes form1-framed.png, the
// screen under the window with its frame.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <cstdio>

#include "ui/qt/designed_look.h"
#include "ui/qt/form1.h"
#include "ui/qt/report_list.h"
#include "ui/qt/run_session.h"

namespace {

zorvint::Text U32(const char* utf8) { return QString::fromUtf8(utf8).toStdU32String(); }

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
    const QWidget* list = window.findChild<QWidget*>(QStringLiteral("ListView1"));
    std::printf("frame %dx%d, client %dx%d, list %dx%d\n", frame.width(), frame.height(), window.width(),
                window.height(), list->width(), list->height());
  }
  return saved ? 0 : 1;
}
