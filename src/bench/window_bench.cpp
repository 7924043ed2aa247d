// The window's part of the benchmark: a run started by its button, as the
// user starts one, and the memory its list takes per row.

#include "window_bench.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "corpus.h"
#include "tag/tag_block.h"
#include "tag/tag_rules.h"
#include "translit/encoding.h"
#include "ui/qt/designed_look.h"
#include "ui/qt/form1.h"

namespace zorvint::bench {
namespace {

template <typename Control>
Control& Find(Form1& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) throw std::runtime_error(std::string("the window has no ") + name);
  return *control;
}

// The window on the offscreen platform, with an empty list.
std::unique_ptr<Form1> ShownWindow() {
  // A failure shows as missing rows, which the round's check reports.
  auto window = std::make_unique<Form1>(QuietServices());
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) throw std::runtime_error("the window was never shown");
  return window;
}

// Starts an in-place run of folder with the window's button, as a user does,
// and returns when the window has shown its rows.
void ClickRun(Form1& window, const std::filesystem::path& folder) {
  Find<QLineEdit>(window, "Text1").setText(QString::fromStdString(folder.native()));
  Find<QCheckBox>(window, "Check1").setCheckState(Qt::Unchecked);
  Find<QPushButton>(window, "Command1").click();
  QCoreApplication::processEvents();
}

class OffscreenWindow final : public WindowUnderTest {
 public:
  OffscreenWindow(int& argc, char** argv) : application_(argc, argv) { ApplyDesignedLook(application_); }

  void Recreate() override {
    window_.reset();
    window_ = ShownWindow();
  }
  void RunInPlace(const std::filesystem::path& folder) override { ClickRun(*window_, folder); }
  std::size_t RowsShown() const override {
    return static_cast<std::size_t>(Find<QAbstractItemView>(*window_, "ListView1").model()->rowCount());
  }

 private:
  QApplication application_;
  std::unique_ptr<Form1> window_;
};

// The row a run gives for file number index of a corpus.
ListRow CorpusRow(std::size_t index) {
  const TagBlockBytes block = OriginalTag(index);
  TagBytes bytes{};
  std::copy(block.begin(), block.end(), bytes.begin());
  RecodeTagBlock(bytes);
  const TagRecord tag = DecodeTag(bytes);
  const auto upToZero = [](const Text& field) { return field.substr(0, field.find(U'\0')); };
  return {DecodeFileName(CorpusFileName(index)), upToZero(tag.Title), upToZero(tag.Artist), upToZero(tag.Album)};
}

// A line of /proc/self/status in bytes: VmRSS is the resident memory now,
// VmHWM its peak so far.
double StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ':', 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr) * 1024;
  throw std::runtime_error("no " + key + " in /proc/self/status");
}

}  // namespace

std::unique_ptr<WindowUnderTest> MakeWindowUnderTest(int& argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return std::make_unique<OffscreenWindow>(argc, argv);
}

std::optional<double> MeasureBytesPerRow(int& argc, char** argv, std::size_t rows) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  ApplyDesignedLook(application);
  auto window = ShownWindow();
  // Made before the baseline, so that only what the window keeps counts.
  std::vector<ListRow> corpusRows;
  corpusRows.reserve(rows);
  for (std::size_t index = 0; index < rows; ++index) corpusRows.push_back(CorpusRow(index));
  QCoreApplication::processEvents();
  const double before = StatusBytes("VmRSS");

  // As a run hands them in, and then shown and painted.
  RunSink& sink = *window;
  for (std::size_t index = 0; index < rows; ++index) {
    sink.AddRow(corpusRows[index]);
    if (!sink.Progress(index + 1, rows)) break;
  }
  auto& list = Find<QAbstractItemView>(*window, "ListView1");
  QTest::qWait(1);
  QCoreApplication::processEvents();
  list.scrollToBottom();
  QCoreApplication::processEvents();
  if (static_cast<std::size_t>(list.model()->rowCount()) != rows) throw std::runtime_error("the list missed rows");
  return (StatusBytes("VmHWM") - before) / static_cast<double>(rows);
}

}  // namespace zorvint::bench
