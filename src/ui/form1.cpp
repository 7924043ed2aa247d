/*
 * Builds the main window with Qt, keeps its list fitted to the window and starts the recoding.
 * Command1Click reads the fields into options and passes them to RecodeRun together with the
 * window itself, which takes in the rows, failures, progress and final flush. Those calls come
 * while Command1Click is still running, on state it has set up: session_ exists just as long as
 * the run, and failedFiles_ counts up for the warning at its end. A close or a second click during
 * the run is recognised by session_.
 */
#include "ui/form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "run/recode_run.h"
#include "ui/clickable_label.h"
#include "ui/form/messages.h"
#include "ui/program_icon.h"
#include "ui/report_list.h"
#include "ui/run_session.h"
#include "ui/site_address.h"
#include "ui/text_conversion.h"
#include "ui/wrapped_buttons.h"

namespace zorvint {
namespace {

// The designed places, in pixels within the container's client area.
constexpr QSize kClientSize{523, 337};
// Check1 to Option1 are placed within Frame1, and Label2, Text2 and Command3 within Frame2; the
// others are placed within the window.
constexpr QRect kFrame1{3, 3, 256, 145};
constexpr QRect kCheck1{15, 15, 148, 16};
constexpr QRect kCheck2{15, 36, 136, 13};
constexpr QRect kCheck3{15, 54, 238, 40};
constexpr QRect kOption1{9, 108, 187, 25};
constexpr QPoint kLabel1{270, 3};
constexpr QRect kText1{269, 17, 211, 21};
constexpr QRect kCommand2{483, 17, 29, 21};
constexpr QRect kCommand1{270, 45, 243, 29};
constexpr QRect kFrame2{261, 78, 253, 70};
constexpr QPoint kLabel2{6, 18};
constexpr QRect kText2{6, 39, 208, 22};
constexpr QRect kCommand3{216, 39, 31, 22};
constexpr QRect kListView1{3, 150, 513, 174};
constexpr QPoint kLabel3{399, 0};

constexpr const char* kColumnCaptions[] = {"Файл", "Title", "Artist", "Album"};

// The list follows the window's outer size, frame included. The rule was made
// in twips at 15 to a pixel; Qt's device-independent pixels are those pixels
// at every resolution, so it comes down to these margins in pixels.
constexpr float kListWidthMargin = 15;
constexpr float kListHeightMargin = 190;

// A window smaller than the margins gives 0, not a negative size.
int WholePixels(float value) { return value <= 0 ? 0 : qRound(value); }

// Returns the control in its own type, so that one statement can create, place and store it. The
// parent given at construction owns it, and the place is relative to that parent.
template <typename Control>
Control* Place(Control* control, const char* name, const QRect& place) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
  return control;
}

// A label that keeps its top-left corner and takes the size of its text, over
// its container's background.
QLabel* PlaceLabel(QLabel* label, const char* name, const QPoint& topLeft) {
  label->setObjectName(QString::fromLatin1(name));
  label->setAutoFillBackground(false);
  label->move(topLeft);
  label->adjustSize();
  return label;
}

}  // namespace

// The controls come first, because the tab order, the connections, the focus and Form1Load all use
// their pointers, and so does the layout that a resize brings about.
Form1::Form1(WindowServices services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Зорвинт V1.1 beta"));
  setWindowIcon(ProgramIcon());
  CreateControls();
  resize(kClientSize);
  SetTabOrder();
  ConnectEvents();
  command1_->setFocus();
  Form1Load();
}

// Defined here, where RunSession is a complete type, as deleting the session requires.
Form1::~Form1() = default;

void Form1::CreateControls() {
  frame1_ = Place(new QGroupBox(QStringLiteral("Настройки: "), this), "Frame1", kFrame1);
  check1_ = Place(new WrappedCheckBox(QStringLiteral("Перекод. имена файлов"), frame1_), "Check1", kCheck1);
  check1_->setCheckState(Qt::Checked);
  check2_ = Place(new WrappedCheckBox(QStringLiteral("Перекод. MP3 Теги"), frame1_), "Check2", kCheck2);
  check2_->setCheckState(Qt::PartiallyChecked);
  check3_ = Place(new WrappedCheckBox(QStringLiteral("Если нет Тегов, создавать их из имени файлов, по шаблону: "
                                                     "если есть \"-\" или по пробелу \" \""),
                                      frame1_),
                  "Check3", kCheck3);
  check3_->setCheckState(Qt::Checked);
  option1_[1] = Place(new WrappedRadioButton(QStringLiteral("Копировать перекодированные MP3 в другую папку"), frame1_),
                      "Option1", kOption1);
  // The button's place in the array, its property and the argument passed to Option1Click are all
  // 1, and have to change together.
  option1_[1]->setProperty("index", 1);
  option1_[1]->setChecked(true);

  label1_ = PlaceLabel(new QLabel(QStringLiteral("Из папки:"), this), "Label1", kLabel1);
  // This text and that of Text2 last only until Form1Load, at the end of the constructor, puts in
  // the real folders.
  text1_ = Place(new QLineEdit(QStringLiteral("E:\\Зорвинт"), this), "Text1", kText1);
  command2_ = Place(new QPushButton(QStringLiteral("..."), this), "Command2", kCommand2);
  command1_ = Place(new QPushButton(QStringLiteral("Перекодировать"), this), "Command1", kCommand1);

  frame2_ = Place(new QGroupBox(QStringLiteral("Копирование:"), this), "Frame2", kFrame2);
  label2_ =
      PlaceLabel(new QLabel(QStringLiteral("Копировать перекодированные MP3 в папку:"), frame2_), "Label2", kLabel2);
  text2_ = Place(new QLineEdit(QStringLiteral("Text2"), frame2_), "Text2", kText2);
  command3_ = Place(new QPushButton(QStringLiteral("..."), frame2_), "Command3", kCommand3);

  listView1_ = Place(new ReportList(this), "ListView1", kListView1);

  // Stored before it is placed, since PlaceLabel returns a plain QLabel and the clicked signal
  // needs the ClickableLabel type.
  label3_ = new ClickableLabel(QStringLiteral("Сайт: ") + QString::fromUtf8(kSiteAddress), this);
  PlaceLabel(label3_, "Label3", kLabel3);
  label3_->setCursor(Qt::SizeAllCursor);

  // No button answers Enter or Esc for the window.
  for (QPushButton* button : {command1_, command2_, command3_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

// The designed tab indexes: Command1 0, Text1 1, Command2 2, ListView1 3,
// Option1 6, Check1 7, Check2 8, Check3 9, Command3 11, Text2 12; the frames
// and labels between them take no focus.
void Form1::SetTabOrder() {
  QWidget* const order[] = {command1_, text1_,  command2_, listView1_, option1_[1],
                            check1_,   check2_, check3_,   command3_,  text2_};
  // Each call puts the second widget right after the first, so the pairs must be chained in order:
  // ten widgets take nine calls.
  for (std::size_t k = 0; k + 1 < std::size(order); ++k) QWidget::setTabOrder(order[k], order[k + 1]);
}

void Form1::ConnectEvents() {
  // The clicked signal is sent for the user's clicks and not for setCheckState or setChecked, so
  // setting a state in code does not show or hide Frame2.
  connect(check1_, &QCheckBox::clicked, this, &Form1::Check1Click);
  connect(option1_[1], &QRadioButton::clicked, this, [this] { Option1Click(1); });
  connect(command1_, &QPushButton::clicked, this, &Form1::Command1Click);
  connect(command2_, &QPushButton::clicked, this, &Form1::Command2Click);
  connect(command3_, &QPushButton::clicked, this, &Form1::Command3Click);
  connect(label3_, &ClickableLabel::clicked, this, &Form1::Label3Click);
}

void Form1::Form1Load() {
  OpenSite();
  for (const char* caption : kColumnCaptions) listView1_->AddColumn(QString::fromUtf8(caption));
  // The list still has its designed width of 513 here, which gives columns of 128; Form1Resize
  // sets them anew once the window is shown.
  const int columnWidth = listView1_->width() / 4;
  for (int column = 0; column < listView1_->ColumnCount(); ++column) listView1_->setColumnWidth(column, columnWidth);
  const QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
  text1_->setText(folder);
  // Joined as text: a program in C:\Music gives C:\Music\OUTMP3.
  text2_->setText(folder + QDir::separator() + QStringLiteral("OUTMP3"));
}

void Form1::Form1Resize() {
  const QSize outer = frameGeometry().size();
  // Only the size changes, and the top-left corner stays as designed. An outer size of 615 by 440
  // gives a list of 600 by 250 and columns of 148.
  listView1_->resize(WholePixels(static_cast<float>(outer.width()) - kListWidthMargin),
                     WholePixels(static_cast<float>(outer.height()) - kListHeightMargin));
  const int columnWidth = WholePixels(static_cast<float>(listView1_->width()) / 4 - 2);
  for (int column = 0; column < listView1_->ColumnCount(); ++column) listView1_->setColumnWidth(column, columnWidth);
}

void Form1::Check1Click() { frame2_->setVisible(check1_->checkState() == Qt::Checked); }

// Shows the group whatever Check1 says, so a click here brings it back after Check1 has hidden it.
void Form1::Option1Click(int) { frame2_->show(); }

void Form1::Command1Click() {
  // A run holds this thread, but events may be handled during its repaints, so a second click can
  // arrive while the first call is still at work. It must not start a run inside the run.
  if (session_) return;
  RecodeOptions options;
  options.SourceFolder = ToPath(text1_->text());
  options.OutputFolder = ToPath(text2_->text());
  options.RecodeNames = check1_->checkState() == Qt::Checked;
  options.TagsFromNames = check3_->checkState() == Qt::Checked;

  failedFiles_ = 0;
  // Has to exist before RecodeRun starts, since Progress and Flush hand over to it and closeEvent
  // tests it.
  session_ = std::make_unique<RunSession>(*this);
  RecodeRun(options, *this);
  // Brings up the rows that were added after the last repaint of the run.
  listView1_->ShowAddedItems();
  // Read before the session is deleted, because the warning below still needs it.
  const std::size_t filesInAll = session_->FilesInAll();
  // Must come before close(): while session_ is set, closeEvent refuses to close and the window
  // would stay open.
  session_.reset();

  if (failedFiles_ > 0) services_.showMessage(this, MessageKind::Warning, ToQString(FailedFilesText(failedFiles_, filesInAll)));
  if (closeWhenRunEnds_) close();
}

void Form1::Command2Click() { text1_->setText(services_.chooseFolder(this)); }

void Form1::Command3Click() { text2_->setText(services_.chooseFolder(this)); }

void Form1::Label3Click() { OpenSite(); }

// The address may be written as a user would type it ("www.name.org").
void Form1::OpenSite() { services_.openAddress(QUrl::fromUserInput(QString::fromUtf8(kSiteAddress))); }

void Form1::AddRow(const ListRow& row) {
  // The returned index ties the other cells to this row. Columns 1 to 3 follow the order of
  // kColumnCaptions, with the name in column 0.
  const int item = listView1_->AddItem(ToQString(row.Name));
  listView1_->SetSubItem(item, 1, ToQString(row.Title));
  listView1_->SetSubItem(item, 2, ToQString(row.Artist));
  listView1_->SetSubItem(item, 3, ToQString(row.Album));
}

void Form1::ShowCopyGroup(bool visible) { frame2_->setVisible(visible); }

void Form1::RunFailed(const RunFailure& failure) {
  // Leaves nothingChanged at its default, so every text but that of a failed flush adds that no
  // file was changed.
  services_.showMessage(this, MessageKind::Warning, ToQString(RunFailureText(failure)));
}

void Form1::FileFailed(const FileFailure& failure) {
  const int item = listView1_->AddItem(ToQString(failure.name));
  // The reason takes the place of the title, which is where the warning at the end of the run
  // tells the user to look.
  listView1_->SetSubItem(item, 1, ToQString(FileFailureText(failure)));
  listView1_->MarkFailed(item);
  ++failedFiles_;
}

bool Form1::Progress(std::size_t filesDone, std::size_t filesInAll) {
  // With no session there is nobody to cancel, so the answer is to go on.
  return session_ ? session_->Progress(filesDone, filesInAll) : true;
}

std::error_code Form1::Flush(const std::function<std::error_code()>& flush) {
  // Without a session the flush runs directly on this thread, with no repaints meanwhile.
  return session_ ? session_->Flush(flush) : flush();
}

// The frame a window manager draws is known only some time after the window
// is shown, and it may change without a resize: the list is laid out again
// whenever the outer size may have changed.
void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizes only the list and its columns, not the window, so it does not lead back to this event.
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

// A close asked for during a run stops the run after the current file and
// closes the window when it has ended.
void Form1::closeEvent(QCloseEvent* event) {
  if (session_) {
    session_->Stop();
    closeWhenRunEnds_ = true;
    // The run is still using the window, so the event is refused. Command1Click calls close()
    // again when session_ is gone, and that second event passes this branch by.
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace zorvint
