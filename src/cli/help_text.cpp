/*
 * Holds the Russian texts of the help, the version line and the option descriptions that
 * ParseCommandLine hands to CLI11. Most are fixed strings; the footer also prints both
 * transliteration tables, which TableText builds by running each letter through the real
 * transliteration and Wrapped breaks into lines. The fixed prose repeats defaults, rules and exit
 * codes that live in other code, so a change there has to be carried over here by hand.
 */
#include "cli/help_text.h"

#include <algorithm>
#include <string_view>

#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

// "а→a б→b …" for every small letter and №, from the table itself.
std::string TableText(Scheme scheme) {
  std::string text;
  // The letters are spelled out in alphabet order because ё lies outside the а–я range of code
  // points; in UTF-32 one step of the loop is one letter.
  for (const char32_t letter : std::u32string_view(U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя№")) {
    if (!text.empty()) text += ' ';
    // Each letter goes through alone, so a rule that looks at neighbours, such as icao's for
    // capitals, cannot show in the table; the footer tells it in words.
    const Text latin = Transliterated(Text(1, letter), scheme);
    // A letter that the table drops is shown as "(ничего)", so that its arrow does not point at
    // nothing.
    text += EncodeUtf8(Text(1, letter)) + "→" + (latin.empty() ? "(ничего)" : EncodeUtf8(latin));
  }
  return text;
}

// Lines of at most width characters, broken at spaces.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string wrapped, line;
  std::size_t lineLength = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // Counts the bytes that are not UTF-8 continuation bytes, which gives characters: "а→a" is 2 +
    // 3 + 1 = 6 bytes but 3 characters. Counting bytes would break Russian lines far too early.
    const auto characters = static_cast<std::size_t>(
        std::count_if(word.begin(), word.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // The 1 is the space before the word. With width 80, twenty words of 3 characters take 20 * 3
    // + 19 = 79; one more would make 83, so it starts a new line. A word longer than width is not
    // cut but stands on a line of its own.
    if (lineLength > 0 && lineLength + 1 + characters > width) {
      wrapped += line + "\n";
      line.clear();
      lineLength = 0;
    }
    if (lineLength > 0) {
      line += ' ';
      ++lineLength;
    }
    line += word;
    lineLength += characters;
    // Steps over the space; after the last word this is past the end of text, which ends the loop.
    start = end + 1;
  }
  // The last line gets no newline, so whoever joins more text after it adds one.
  return wrapped + line;
}

}  // namespace

std::string HelpIntroText() {
  return "Перекодирует теги ID3v1 MP3-файлов папки: русские буквы становятся латинскими.\n"
         "Без --copy-to теги меняются на месте; с --copy-to файлы копируются в папку OUTPUT\n"
         "под транслитерированными именами, и перекодируются копии. SOURCE — папка или\n"
         "один MP3-файл; папок может быть несколько, тогда каждая копируется в OUTPUT\n"
         "в папку своего (транслитерированного) имени.\n"
         "Меняется только тег ID3v1 в конце файла; тег ID3v2 в его начале — только с --id3v2.\n";
}

// The tables follow the code by themselves, but the letter pairs and sample words around them are
// typed in. So are the exit codes, which must agree with exit_codes.h: 143 is 128 + 15 for
// SIGTERM, 129 is 128 + 1 for SIGHUP.
std::string HelpFooterText() {
  return "Файл без тега получает тег из своего имени «Исполнитель - Название.mp3», а с\n"
         "--id3v2 — из названия и исполнителя тега ID3v2, если они в нём есть.\n"
         "С --recursive папки обходятся в том же порядке, что и файлы; скрытые папки и\n"
         "ссылки на папки пропускаются, папка OUTPUT внутри SOURCE тоже. При копировании\n"
         "папки создаются в OUTPUT под транслитерированными именами, когда в них копируется\n"
         "файл. Ctrl+C, SIGTERM и SIGHUP останавливают между двумя файлами.\n"
         "Вывод: по строке на файл — путь, затем Файл, Title, Artist, Album через табуляцию;\n"
         "«…» отмечает поле, обрезанное до своей длины. Итог — в стандартный поток ошибок.\n"
         "С --update копия, у которой время изменения и длина как у новой копии, остаётся;\n"
         "копии всегда получают время изменения своего файла.\n"
         "\n"
         "Таблица zorvint (по умолчанию) — та же, что в окне, и она необычна: ж→g, х→x,\n"
         "ц→s, ы→i, ю→u, У→Y, й, ъ и ь → ', щ→sh' («Рубеж» → «Rubeg»):\n" +
         Wrapped(TableText(Scheme::Zorvint), 80) +
         "\nТаблица icao — как в загранпаспорте (ICAO Doc 9303); заглавная буква даёт одни\n"
         "заглавные, когда рядом тоже заглавная («ЖАРА» → «ZHARA», «Жара» → «Zhara»):\n" +
         Wrapped(TableText(Scheme::Icao), 80) +
         "\n\n"
         "--encoding auto решает для каждого тега: без байтов больше 0x7F — ascii; верный\n"
         "UTF-8 с кириллицей — utf-8; иначе та из cp1251, koi8-r и cp866, в которой текст\n"
         "больше похож на русский (частые буквы, обычный регистр слов).\n"
         "\n"
         "Коды завершения:\n"
         "  0    все файлы обработаны\n"
         "  1    некоторые файлы обработать не удалось (остальные обработаны)\n"
         "       или не удалось записать вывод\n"
         "  2    ничего не начато: ошибка в командной строке, нет папки SOURCE или OUTPUT\n"
         "  130  остановлено по Ctrl+C (обработанный файл закончен); 143 — SIGTERM, 129 — SIGHUP\n"
         "  141  программа, читавшая вывод, закрыла канал";
}

std::string SourceOptionText() { return "папка с MP3-файлами или MP3-файл (можно несколько)"; }
// OUTPUT here and in the other texts is the type name ParseCommandLine gives this option; the two
// have to match for the help to make sense.
std::string CopyToOptionText() { return "копии под новыми именами в OUTPUT, теги меняются у копий"; }
std::string NoTagsFromNamesOptionText() { return "файлу без тега не строить тег из имени"; }
std::string RecursiveOptionText() { return "и все вложенные папки (в OUTPUT — то же дерево)"; }
std::string DryRunOptionText() { return "ничего не менять и не создавать, только показать"; }
std::string JsonOptionText() { return "по объекту JSON на строку вместо таблицы"; }
std::string QuietOptionText() { return "без таблицы: только ошибки и итог"; }
std::string VerboseOptionText() { return "у неизменённого файла сказать почему"; }
// Goes with --copy-to only: ParseCommandLine refuses it alone.
std::string UpdateOptionText() { return "не копировать заново то, что не изменилось"; }
// The default named here repeats the start value of encoding in ParseCommandLine; the next text
// does the same for scheme.
std::string EncodingOptionText() { return "текст тегов: cp1251 (по умолчанию), koi8-r, cp866, utf-8, auto"; }
std::string SchemeOptionText() { return "таблица: zorvint (по умолчанию, как в окне) или icao"; }
std::string Id3v2OptionText() {
  return "и тег ID3v2 в начале файла: его текстовые кадры и комментарии (без этого параметра меняется только "
         "ID3v1)";
}
std::string HelpOptionText() { return "показать эту справку и выйти"; }
std::string VersionOptionText() { return "показать версию и выйти"; }
std::string OptionsGroupText() { return "Параметры"; }
// Ends without a newline; ParseCommandLine adds it when it answers --version.
std::string VersionText(const std::string& version) { return "zorvint-cli " + version; }

}  // namespace zorvint
