#pragma once

// Check boxes and option buttons whose captions wrap inside their boxes, as
// the window's designed places expect; Qt's own never wrap.

#include <QCheckBox>
#include <QRadioButton>

#include "ui/form/controls.h"

namespace zorvint {

class WrappedCheckBox : public QCheckBox {
 public:
  explicit WrappedCheckBox(const QString& caption, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The whole box takes the click, not only the indicator and the text.
  bool hitButton(const QPoint& position) const override;
  // As StateAfterClick says.
  void nextCheckState() override;
};

class WrappedRadioButton : public QRadioButton {
 public:
  explicit WrappedRadioButton(const QString& caption, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;
};

Qt::CheckState ToQtCheckState(CheckState state);
CheckState FromQtCheckState(Qt::CheckState state);

// The flags a wrapped button draws its caption with: word wrap only in a box
// at least one and a half lines tall, so a one-line box never splits its text.
int CaptionFlags(const QWidget& box);

}  // namespace zorvint
