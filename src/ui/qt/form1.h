#pragma once

#include <QWidget>
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "run/run_sink.h"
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
  explicit Form1(WindowServices services, QWidget* parent = nullptr);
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

  WindowServices services_;

  template <typename Control>
  Control* Find(std::string_view name) const {
    return findChild<Control*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }

  // The controls the handlers use; the window owns them all.
  WrappedCheckBox* check1_ = nullptr;
  WrappedCheckBox* check3_ = nullptr;
  // A control array of which only the member with index 1 exists.
  std::array<WrappedRadioButton*, 2> option1_{};
  QLineEdit* text1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QPushButton* command3_ = nullptr;
  ReportList* listView1_ = nullptr;
  ClickableLabel* label3_ = nullptr;

  // While a run lasts.
  std::unique_ptr<RunSession> session_;
  std::size_t failedFiles_ = 0;
  bool closeWhenRunEnds_ = false;
};

}  // namespace zorvint
