#pragma once

#include <QFont>

class QApplication;

namespace zorvint {

// The designed places fit a font whose glyphs are 11 pixels tall.
inline constexpr char kDesignedFontFamily[] = "Liberation Sans";
inline constexpr int kDesignedFontPointSize = 8;

QFont DesignedFont();

// The "Windows" style draws 13×13 indicators and group titles on the frame
// line, as the window was laid out for; style and font are set for the whole
// application so that dialogs match the window.
void ApplyDesignedLook(QApplication& application);

}  // namespace zorvint
