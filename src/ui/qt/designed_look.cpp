#include "ui/qt/designed_look.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace zorvint {

QFont DesignedFont() {
  QFont font(QString::fromLatin1(kDesignedFontFamily), kDesignedFontPointSize);
  // Should the family be missing, a sans-serif face stands in for it.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void ApplyDesignedLook(QApplication& application) {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) application.setStyle(style);
  application.setFont(DesignedFont());
}

}  // namespace zorvint
