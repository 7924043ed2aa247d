#include "ui/qt/report_list.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QList>
#include <QScrollBar>
#include <utility>
#include <vector>

#include "ui/form/controls.h"
#include "ui/qt/text_conversion.h"

namespace zorvint {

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
    const ShownRow& row = items_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
      case Qt::DisplayRole:
        return Text(row, column);
      case Qt::ToolTipRole: {
        const QString tip = ToQString(ToolTipFor(row, column));
        return tip.isEmpty() ? QVariant() : tip;
      }
      case Qt::DecorationRole:
        if (row.failed && column == 0) return failedIcon_;
        return {};
      case Qt::ForegroundRole:
        if (row.failed) return QColor(kFailedRowColour.red, kFailedRowColour.green, kFailedRowColour.blue);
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

  int AddRow(ShownRow row) {
    items_.push_back(std::move(row));
    return static_cast<int>(items_.size() - 1);
  }

  QString Text(int item, int column) const {
    return Text(items_.at(static_cast<std::size_t>(item)), static_cast<std::size_t>(column));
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
  static QString Text(const ShownRow& row, std::size_t column) {
    return column < row.columns.size() ? ToQString(row.columns[column]) : QString();
  }

  QIcon failedIcon_;
  QList<QString> captions_;
  std::vector<ShownRow> items_;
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

  // The view lays its new rows out later, and a scroll bar that comes with
  // them takes room from the rows: a list that follows its last row goes on
  // to the end as the range grows, unless the user has scrolled away.
  QScrollBar* rows = verticalScrollBar();
  connect(rows, &QScrollBar::rangeChanged, this, [this, rows](int, int maximum) {
    if (following_ && rows->value() >= lastMaximum_) rows->setValue(maximum);
    lastMaximum_ = maximum;
  });

  showTimer_.setSingleShot(true);
  showTimer_.setInterval(0);
  connect(&showTimer_, &QTimer::timeout, this, &ReportList::ShowAddedItems);
}

ReportList::~ReportList() = default;

void ReportList::AddColumn(const QString& caption) { model_->AddColumn(caption); }

int ReportList::ColumnCount() const { return model_->ColumnCount(); }

int ReportList::AddRow(ShownRow row) {
  if (!showTimer_.isActive()) showTimer_.start();
  return model_->AddRow(std::move(row));
}

QString ReportList::SubItem(int item, int index) const { return model_->Text(item, index); }

bool ReportList::IsMarkedFailed(int item) const { return model_->IsFailed(item); }

int ReportList::ItemCount() const { return model_->ItemCount(); }

void ReportList::ShowAddedItems() {
  showTimer_.stop();
  const int before = model_->rowCount({});
  if (before == model_->ItemCount()) return;
  const bool follow = FollowsLastRow(static_cast<std::size_t>(before), LastRowInView());
  model_->ShowAdded();
  following_ = follow;
  if (follow) scrollToBottom();
}

std::optional<std::size_t> ReportList::LastRowInView() const {
  const int rows = model_->rowCount({});
  const QRect area = viewport()->rect();
  if (rows == 0 || area.height() <= 0) return std::nullopt;
  // The row under the bottom edge, or the last row when they end above it.
  const QModelIndex bottom = indexAt(QPoint(0, area.bottom()));
  int row = bottom.isValid() ? bottom.row() : rows - 1;
  // A row cut by the bottom edge is not wholly in view.
  if (visualRect(model_->index(row, 0)).bottom() > area.bottom()) --row;
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void ReportList::SelectRow(int item) {
  ShowAddedItems();
  const QModelIndex index = model_->index(item, 0);
  if (!index.isValid()) return;
  scrollTo(index, QAbstractItemView::EnsureVisible);
  setCurrentIndex(index);
}

}  // namespace zorvint
