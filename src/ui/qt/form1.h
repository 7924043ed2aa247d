#pragma once

#include <QWidget>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "run/run_sink.h"
#include "ui/form/window_run.h"
#include "ui/qt/window_services.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zorvint {

class ClickableLabel;
class ReportList;
class RunSession;
class WrappedCheckBox;
class WrappedRadioButton;

// The program's window: two folder fields, the options, the button that
// starts a run and the list of its results. It only wires its controls to
// the run and to the services it is given; during a run it is the run's sink.
class Form1 : public QWidget, public RunSink {
  Q_OBJECT

 public:
  explicit Form1(WindowServices services, RunFeedback::Clock clock = RunFeedback::SteadyClock(),
                 QWidget* parent = nullptr);
  ~Form1() override;

  // RunSink
  void AddRow(const ListRow& row) override;
  void ShowCopyGroup(bool visible) override;
  void RunFailed(const RunFailure& failure) override;
  void FileFailed(const FileFailure& failure) override;
  bool Progress(std::size_t filesDone, std::size_t filesInAll) override;
  std::error_code Flush(const std::function<std::error_code()>& flush);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void ConnectEvents();

  // Event handlers, one control and one event each.
  void Form1Load();
  void Form1Resize();
  void Check1Click();
  void Option1Click(int index);
  void Command1Click();
  void Command2Click();
  void Command3Click();
  void Label3Click();

  void OpenSite();
  void ShowRunEnd(const WindowRun::End& end);

  WindowServices services_;
  RunFeedback::Clock clock_;

  template <typename Control>
  Control* Find(std::string_view name) const {
    return findChild<Control*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }

  // The controls the handlers use; the window owns them all.
  WrappedCheckBox* check1_ = nullptr;
  WrappedCheckBox* check3_ = nullptr;
  // The Option1 control array by index: only the members that exist.
  std::map<int, WrappedRadioButton*> option1_;
  QLineEdit* text1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QPushButton* command3_ = nullptr;
  ReportList* listView1_ = nullptr;
  ClickableLabel* label3_ = nullptr;

  // While a run lasts.
  std::optional<WindowRun> run_;
  std::unique_ptr<RunSession> session_;
};

}  // namespace zorvint
