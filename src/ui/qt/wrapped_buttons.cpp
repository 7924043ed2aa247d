/*
 * Paints check boxes and option buttons with captions that can wrap, and carries check states
 * between the form's type and Qt's. Both paintEvent methods fill a style option and hand it, with
 * the style elements for their kind, to PaintWrapped. CaptionFlags decides from the box's height
 * whether the text may wrap. A click on a check box goes through both state conversions, with
 * StateAfterClick choosing the next state in between.
 */
#include "ui/qt/wrapped_buttons.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "ui/form/window_rules.h"

namespace zorvint {
namespace {

// In lines of text: with a font 13 pixels high the limit is 19.5, so a box of 19 pixels keeps one
// line and one of 20 wraps.
constexpr double kLinesBeforeWrap = 1.5;

struct ButtonElements {
  QStyle::SubElement indicator;
  QStyle::SubElement contents;
  QStyle::PrimitiveElement indicatorPrimitive;
};
constexpr ButtonElements kCheckBox{QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents,
                                   QStyle::PE_IndicatorCheckBox};
constexpr ButtonElements kRadioButton{QStyle::SE_RadioButtonIndicator, QStyle::SE_RadioButtonContents,
                                      QStyle::PE_IndicatorRadioButton};

// Draws what the style draws for such a button, with the caption laid out by
// CaptionFlags instead of on one line.
void PaintWrapped(QAbstractButton& button, const QStyleOptionButton& option, const ButtonElements& elements) {
  QStylePainter painter(&button);
  QStyle* style = button.style();

  // Only this copy gets the indicator's rectangle; option keeps the whole button's, from which the
  // contents are worked out next.
  QStyleOptionButton indicator = option;
  indicator.rect = style->subElementRect(elements.indicator, &option, &button);
  painter.drawPrimitive(elements.indicatorPrimitive, indicator);

  const QRect contents = style->subElementRect(elements.contents, &option, &button);
  const int flags = CaptionFlags(button);
  style->drawItemText(&painter, contents, flags, option.palette, button.isEnabled(), option.text, QPalette::WindowText);

  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.initFrom(&button);
    // Measured with the flags the caption was drawn with, so the frame follows the wrapped lines.
    // It is a pixel wider on both sides but cut off at the button's edge.
    focus.rect = painter.fontMetrics().boundingRect(contents, flags, option.text).adjusted(-1, 0, 1, 0) & button.rect();
    focus.backgroundColor = option.palette.color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace

Qt::CheckState ToQtCheckState(CheckState state) {
  switch (state) {
    case CheckState::Checked:
      return Qt::Checked;
    case CheckState::Grayed:
      return Qt::PartiallyChecked;
    case CheckState::Unchecked:
      break;
  }
  return Qt::Unchecked;
}

CheckState FromQtCheckState(Qt::CheckState state) {
  if (state == Qt::Checked) return CheckState::Checked;
  return state == Qt::PartiallyChecked ? CheckState::Grayed : CheckState::Unchecked;
}

int CaptionFlags(const QWidget& box) {
  int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
  if (box.height() >= kLinesBeforeWrap * box.fontMetrics().height()) flags |= Qt::TextWordWrap;
  return flags;
}

WrappedCheckBox::WrappedCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void WrappedCheckBox::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  PaintWrapped(*this, option, kCheckBox);
}

bool WrappedCheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

// Qt calls this on a click; the override replaces its own order of states.
void WrappedCheckBox::nextCheckState() {
  setCheckState(ToQtCheckState(StateAfterClick(FromQtCheckState(checkState()))));
}

WrappedRadioButton::WrappedRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

void WrappedRadioButton::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  PaintWrapped(*this, option, kRadioButton);
}

// A click beside the caption counts too.
bool WrappedRadioButton::hitButton(const QPoint& position) const { return rect().contains(position); }

}  // namespace zorvint
