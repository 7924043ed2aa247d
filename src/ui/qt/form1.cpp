/*
 * Builds the program's window from the table of designed controls and carries out a recoding from
 * its start button. The recoding is called straight from the click handler, on the GUI thread,
 * with this window as its sink, so rows, failures and progress come back as calls into the same
 * object. run_ and session_ exist only while it lasts, and the sink methods also work without
 * them. Progress lets pending events through, so handlers such as closeEvent can be entered in the
 * middle of a run.
 */
#include "ui/qt/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "run/flush_written.h"
#include "run/recode_run.h"
#include "ui/form/controls.h"
#include "ui/form/list_rows.h"
#include "ui/form/messages.h"
#include "ui/form/window_rules.h"
#include "ui/qt/clickable_label.h"
#include "ui/qt/program_icon.h"
#include "ui/qt/report_list.h"
#include "ui/qt/run_session.h"
#include "ui/qt/text_conversion.h"
#include "ui/qt/wrapped_buttons.h"

namespace zorvint {
namespace {

QRect ToQRect(const Rect& place) { return {place.left, place.top, place.width, place.height}; }

QWidget* CreateControl(const DesignedControl& designed, QWidget* container) {
  const QString caption = ToQString(CaptionText(designed));
  switch (designed.kind) {
    case ControlKind::GroupBox:
      return new QGroupBox(caption, container);
    case ControlKind::CheckBox: {
      auto* box = new WrappedCheckBox(caption, container);
      box->setCheckState(ToQtCheckState(designed.state));
      return box;
    }
    case ControlKind::OptionButton: {
      auto* option = new WrappedRadioButton(caption, container);
      option->setProperty("index", designed.arrayIndex);
      // A radio button has two states here, so a designed state other than Checked leaves it off.
      option->setChecked(designed.state == CheckState::Checked);
      return option;
    }
    case ControlKind::Label:
      return new ClickableLabel(caption, container);
    case ControlKind::TextField:
      return new QLineEdit(caption, container);
    case ControlKind::PushButton: {
      auto* button = new QPushButton(caption, container);
      // No button answers Enter or Esc for the window.
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case ControlKind::ReportList:
      return new ReportList(container);
  }
  return nullptr;
}

}  // namespace

// The order matters: the tab order and the connections need the controls to exist, and Form1Load
// divides the list's designed width into columns, so it comes after the geometry is set.
Form1::Form1(WindowServices services, RunFeedback::Clock clock, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), clock_(std::move(clock)) {
  setObjectName(QString::fromUtf8(kWindowName));
  setWindowTitle(ToQString(std::string(kWindowCaption)));
  setWindowIcon(ProgramIcon());
  CreateControls();
  resize(kClientSize.width, kClientSize.height);
  SetTabOrder();
  ConnectEvents();
  // The window is not shown yet; Qt remembers the choice and gives the button the focus once the
  // window is active.
  command1_->setFocus();
  Form1Load();
}

Form1::~Form1() = default;

// Every control at its designed place within its container; a label keeps
// its top-left corner, takes the size of its text and shows its container's
// background.
void Form1::CreateControls() {
  for (const DesignedControl& designed : Controls()) {
    // findChild searches descendants only, so the window itself is matched by name first. Any
    // other container must stand before its contents in Controls(), because it is found by the
    // object name set a few lines below.
    QWidget* container = designed.container == kWindowName ? this : Find<QWidget>(designed.container);
    QWidget* control = CreateControl(designed, container);
    control->setObjectName(QString::fromUtf8(designed.name));
    if (designed.kind == ControlKind::Label) {
      control->setAutoFillBackground(false);
      control->move(designed.place.left, designed.place.top);
      control->adjustSize();
    } else {
      control->setGeometry(ToQRect(designed.place));
    }
  }
  frame2_ = Find<QGroupBox>("Frame2");
  check1_ = Find<WrappedCheckBox>("Check1");
  check3_ = Find<WrappedCheckBox>("Check3");
  for (const DesignedControl& designed : Controls())
    if (designed.kind == ControlKind::OptionButton)
      option1_[designed.arrayIndex] = Find<WrappedRadioButton>(designed.name);
  text1_ = Find<QLineEdit>("Text1");
  text2_ = Find<QLineEdit>("Text2");
  command1_ = Find<QPushButton>("Command1");
  command2_ = Find<QPushButton>("Command2");
  command3_ = Find<QPushButton>("Command3");
  listView1_ = Find<ReportList>("ListView1");
  label3_ = Find<ClickableLabel>("Label3");
  label3_->setCursor(Qt::SizeAllCursor);
}

// In the designed tab order; frames and labels take no focus.
void Form1::SetTabOrder() {
  QWidget* previous = nullptr;
  for (const DesignedControl& designed : Controls()) {
    if (designed.kind == ControlKind::GroupBox || designed.kind == ControlKind::Label) continue;
    QWidget* control = Find<QWidget>(designed.name);
    // Links neighbours pairwise: for A, B, C the calls are (A, B) and (B, C).
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

// The clicked signals come from the user, not from setChecked or setCheckState, so setting a box
// from code does not run its handler.
void Form1::ConnectEvents() {
  connect(check1_, &QCheckBox::clicked, this, &Form1::Check1Click);
  // The index is copied into each lambda, since the loop's binding is gone by the time of a click.
  for (const auto& [index, option] : option1_)
    connect(option, &QRadioButton::clicked, this, [this, index = index] { Option1Click(index); });
  connect(command1_, &QPushButton::clicked, this, &Form1::Command1Click);
  connect(command2_, &QPushButton::clicked, this, &Form1::Command2Click);
  connect(command3_, &QPushButton::clicked, this, &Form1::Command3Click);
  connect(label3_, &ClickableLabel::clicked, this, &Form1::Label3Click);
}

void Form1::Form1Load() {
  OpenSite();
  for (std::string_view caption : kColumnCaptions) listView1_->AddColumn(ToQString(std::string(caption)));
  const int columnWidth = LoadColumnWidth(listView1_->width());
  for (int column = 0; column < listView1_->ColumnCount(); ++column) listView1_->setColumnWidth(column, columnWidth);
  const FolderFields fields = LoadDefaults(ToPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
  text1_->setText(ToQString(fields.source));
  text2_->setText(ToQString(fields.output));
}

void Form1::Form1Resize() {
  // The layout is worked out from the outer size, frame included. A 600×400 client area with
  // 4-pixel borders and a 30-pixel title bar counts as 608×434.
  const QSize outer = frameGeometry().size();
  const ListLayout layout = ListLayoutFor({outer.width(), outer.height()});
  listView1_->resize(layout.list.width, layout.list.height);
  for (int column = 0; column < listView1_->ColumnCount(); ++column)
    listView1_->setColumnWidth(column, layout.columnWidth);
}

void Form1::Check1Click() { frame2_->setVisible(CopyGroupVisible(FromQtCheckState(check1_->checkState()))); }

// Can only bring the group into view; hiding it is left to Check1Click and ShowCopyGroup.
void Form1::Option1Click(int index) {
  if (Option1ShowsCopyGroup(index)) frame2_->show();
}

void Form1::Command1Click() {
  // A click that arrives while the run is processing events must not start a second run, which
  // would replace the run_ still in use.
  if (session_) return;
  const RecodeOptions options =
      OptionsFromFields(ToPath(text1_->text()), ToPath(text2_->text()), FromQtCheckState(check1_->checkState()),
                        FromQtCheckState(check3_->checkState()));

  // Rows of earlier runs stay in the list, so the count is also the index of the first row this
  // run adds: 12 after twelve rows.
  run_.emplace(static_cast<std::size_t>(listView1_->ItemCount()), clock_);
  // The session keeps a reference to the feedback inside run_, so it is created after run_ and
  // destroyed before it.
  session_ = std::make_unique<RunSession>(*this, run_->Feedback(), listView1_);
  // RecodeRun is an argument and finishes before FlushWritten starts, so flushing begins after the
  // last file. Each flush goes through Flush, which keeps the window alive meanwhile.
  FlushWritten(RecodeRun(options, *this), *this, [this](const auto& flush) { return Flush(flush); });
  listView1_->ShowAddedItems();
  session_.reset();
  // The result is copied out and run_ emptied before ShowRunEnd, because the warning box handles
  // events and close() leads to closeEvent, which asks run_ whether a run is still going.
  const WindowRun::End end = run_->Ended();
  run_.reset();
  ShowRunEnd(end);
}

void Form1::ShowRunEnd(const WindowRun::End& end) {
  if (end.rowToSelect) listView1_->SelectRow(static_cast<int>(*end.rowToSelect));
  if (end.warning) services_.showMessage(this, MessageKind::Warning, ToQString(*end.warning));
  // Comes last because the warning box above has this window as its owner.
  if (end.close) close();
}

void Form1::Command2Click() { text1_->setText(services_.chooseFolder(this)); }

void Form1::Command3Click() { text2_->setText(services_.chooseFolder(this)); }

void Form1::Label3Click() { OpenSite(); }

void Form1::OpenSite() { services_.openAddress(QUrl(ToQString(SiteUrl()))); }

void Form1::AddRow(const ListRow& row) {
  listView1_->AddRow(RowFor(row));
  // Told after the row is in the list; false marks a row that did not fail, while FileFailed
  // passes true.
  if (run_) run_->RowAdded(false);
}

void Form1::ShowCopyGroup(bool visible) { frame2_->setVisible(visible); }

void Form1::RunFailed(const RunFailure& failure) {
  services_.showMessage(this, MessageKind::Warning, ToQString(RunFailureText(failure)));
}

void Form1::FileFailed(const FileFailure& failure) {
  listView1_->AddRow(RowFor(failure));
  if (run_) run_->RowAdded(true);
}

bool Form1::Progress(std::size_t filesDone, std::size_t filesInAll) {
  // Without a session nothing can ask to stop, so the answer is to go on.
  return session_ ? session_->Progress(filesDone, filesInAll) : true;
}

std::error_code Form1::Flush(const std::function<std::error_code()>& flush) {
  // Without a session the flush runs directly on the calling thread.
  return session_ ? session_->Flush(flush) : flush();
}

// The frame a window manager draws is known only some time after the window
// is shown, and it may change without a resize: the list is laid out again
// whenever the outer size may have changed.
void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form1Resize();
}

void Form1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Form1Resize();
}

void Form1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Form1Resize();
}

void Form1::closeEvent(QCloseEvent* event) {
  switch (AnswerToClose(run_)) {
    case CloseAnswer::CloseNow:
      QWidget::closeEvent(event);
      return;
    case CloseAnswer::StopRunThenClose:
      // This answer needs a run_ to be present. The event is ignored so that the window outlives
      // the calls still on the stack; ShowRunEnd closes it later, when the run's end asks for
      // that.
      run_->CloseAsked();
      event->ignore();
      return;
  }
}

}  // namespace zorvint
