#include "ui/qt/report_list.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QList>
#include <vector>

#include "ui/form/controls.h"

namespace zorvint {

struct ReportItem {
  QList<QString> texts;  // caption, then sub-items; as long as the last one set
  bool failed = false;
};

// The items behind the view. Only the first shown_ of them are rows of the
// model; the rest wait for ShowAdded.
class ReportModel final : public QAbstractTableModel {
 public:
  explicit ReportModel(QIcon failedIcon, QObject* parent) : QAbstractTableModel(parent), failedIcon_(failedIcon) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const ReportItem& item = items_[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
      case Qt::ToolTipRole:
        return Text(item, index.column());
      case Qt::DecorationRole:
        if (item.failed && index.column() == 0) return failedIcon_;
        return {};
      case Qt::ForegroundRole:
        if (item.failed) return QColor(kFailedRowColour.red, kFailedRowColour.green, kFailedRowColour.blue);
        return {};
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= captions_.size())
      return QAbstractTableModel::headerData(section, orientation, role);
    return captions_[section];
  }

  void AddColumn(const QString& caption) {
    const int column = static_cast<int>(captions_.size());
    beginInsertColumns({}, column, column);
    captions_.append(caption);
    endInsertColumns();
  }
  int ColumnCount() const { return static_cast<int>(captions_.size()); }

  int AddItem(const QString& caption) {
    items_.push_back(ReportItem{{caption}});
    return static_cast<int>(items_.size() - 1);
  }

  void SetText(int item, int column, const QString& text) {
    QList<QString>& texts = items_.at(static_cast<std::size_t>(item)).texts;
    if (texts.size() <= column) texts.resize(column + 1);
    texts[column] = text;
    if (item < shown_) emit dataChanged(index(item, column), index(item, column));
  }

  QString Text(int item, int column) const {
    const QList<QString>& texts = items_.at(static_cast<std::size_t>(item)).texts;
    return column < texts.size() ? texts[column] : QString();
  }

  void MarkFailed(int item) {
    items_.at(static_cast<std::size_t>(item)).failed = true;
    if (item < shown_) emit dataChanged(index(item, 0), index(item, ColumnCount() - 1));
  }
  bool IsFailed(int item) const { return items_.at(static_cast<std::size_t>(item)).failed; }

  int ItemCount() const { return static_cast<int>(items_.size()); }

  void ShowAdded() {
    const int count = ItemCount();
    if (shown_ == count) return;
    beginInsertRows({}, shown_, count - 1);
    shown_ = count;
    endInsertRows();
  }

 private:
  static QString Text(const ReportItem& item, int column) {
    return column < item.texts.size() ? item.texts[column] : QString();
  }

  QIcon failedIcon_;
  QList<QString> captions_;
  std::vector<ReportItem> items_;
  int shown_ = 0;
};

ReportList::ReportList(QWidget* parent)
    : QTreeView(parent), model_(new ReportModel(style()->standardIcon(QStyle::SP_MessageBoxWarning), this)) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Every row is one line of text, so the view need not measure each row.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The failure icon stays within a line of text, so marked rows are as tall
  // as the others.
  const int line = fontMetrics().height();
  setIconSize(QSize(line, line));
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  showTimer_.setSingleShot(true);
  showTimer_.setInterval(0);
  connect(&showTimer_, &QTimer::timeout, this, &ReportList::ShowAddedItems);
}

ReportList::~ReportList() = default;

void ReportList::AddColumn(const QString& caption) { model_->AddColumn(caption); }

int ReportList::ColumnCount() const { return model_->ColumnCount(); }

int ReportList::AddItem(const QString& caption) {
  if (!showTimer_.isActive()) showTimer_.start();
  return model_->AddItem(caption);
}

void ReportList::SetSubItem(int item, int index, const QString& text) { model_->SetText(item, index, text); }

QString ReportList::SubItem(int item, int index) const { return model_->Text(item, index); }

void ReportList::MarkFailed(int item) { model_->MarkFailed(item); }

bool ReportList::IsMarkedFailed(int item) const { return model_->IsFailed(item); }

int ReportList::ItemCount() const { return model_->ItemCount(); }

void ReportList::ShowAddedItems() {
  showTimer_.stop();
  model_->ShowAdded();
}

}  // namespace zorvint
