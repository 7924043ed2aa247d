#include <QApplication>
#include <QTest>
#include <string_view>

#include "ui/designed_look.h"
#include "ui_tests.h"

// ui_test [CLASS] [Qt Test options and test functions]: every test class, or
// only the one named (its name ends in "Test").
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  zorvint::ApplyDesignedLook(application);
  std::string_view only;
  if (argc > 1 && std::string_view(argv[1]).ends_with("Test")) {
    only = argv[1];
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  int failed = 0;
  bool ran = false;
  for (auto make : {MakeForm1Test, MakeFolderChooserTest, MakeReportListTest, MakeRunSessionTest,
                    MakeTextConversionTest}) {
    const std::unique_ptr<QObject> test = make();
    if (!only.empty() && only != test->metaObject()->className()) continue;
    ran = true;
    failed += QTest::qExec(test.get(), argc, argv);
  }
  return failed == 0 && ran ? 0 : 1;
}
