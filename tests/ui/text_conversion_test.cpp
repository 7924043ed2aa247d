/*
 * Compares ToQString with QString::fromUcs4 over the same code points, malformed ones included, so
 * that Qt's decoder is the reference; ui_test_main.cpp obtains the class through the factory at
 * the end.
 */
#include "ui/qt/text_conversion.h"

#include <QTest>

#include "ui_tests.h"

using namespace zorvint;

class TextConversionTest : public QObject {
  Q_OBJECT

 private slots:
  // ToQString copies the common characters over itself and leaves the rest to
  // Qt's decoder; either way the result is the decoder's.
  void textsComeOutAsQtDecodesThem() {
    const struct {
      const char* name;
      Text text;
    } cases[] = {
        {"empty", U""},
        {"Latin and Russian", U"Veter - Песня №1.mp3"},
        {"embedded zero", Text(U"ab\0cd", 5)},
        {"last of the plane", U"a\uFFFD\uFFFF"},
        {"leading byte-order mark", U"\uFEFFabc"},
        {"inner byte-order mark", U"ab\uFEFFc"},
        {"outside the plane", U"a\U0001F600b"},
        {"lone surrogate", Text{U'a', char32_t{0xD800}, U'b'}},
        {"no code point", Text{U'a', char32_t{0x110000}}},
    };
    for (const auto& row : cases) {
      // The explicit size keeps fromUcs4 from stopping at a zero: the row with the embedded zero
      // is compared over all 5 code points, not 2.
      const QString expected = QString::fromUcs4(row.text.data(), static_cast<qsizetype>(row.text.size()));
      QVERIFY2(ToQString(row.text) == expected, row.name);
    }
  }
};

std::unique_ptr<QObject> MakeTextConversionTest() { return std::make_unique<TextConversionTest>(); }

#include "text_conversion_test.moc"
