#include <QApplication>
#include <QTest>

#include "ui/designed_look.h"
#include "ui_tests.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  zorvint::ApplyDesignedLook(application);
  int failed = 0;
  for (auto make : {MakeForm1Test, MakeFolderChooserTest, MakeReportListTest, MakeRunSessionTest, MakeMessagesTest}) {
    const std::unique_ptr<QObject> test = make();
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
