#include "cli/cli_messages.h"

#include <csignal>

#include <algorithm>
#include <string_view>

#include "translit/encoding.h"
#include "translit/transliterate.h"
#include "ui/form/messages.h"

namespace zorvint {
namespace {

std::string UsageErrorText(const std::string& problem) {
  return "zorvint-cli: " + problem + " (справка: zorvint-cli --help)";
}

// "а→a б→b …" for every small letter and №, from the table itself.
std::string TableText(Scheme scheme) {
  std::string text;
  for (const char32_t letter : std::u32string_view(U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя№")) {
    if (!text.empty()) text += ' ';
    const Text latin = Transliterated(Text(1, letter), scheme);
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
    const auto characters = static_cast<std::size_t>(
        std::count_if(word.begin(), word.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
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
    start = end + 1;
  }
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
std::string CopyToOptionText() { return "копии под новыми именами в OUTPUT, теги меняются у копий"; }
std::string NoTagsFromNamesOptionText() { return "файлу без тега не строить тег из имени"; }
std::string RecursiveOptionText() { return "и все вложенные папки (в OUTPUT — то же дерево)"; }
std::string DryRunOptionText() { return "ничего не менять и не создавать, только показать"; }
std::string JsonOptionText() { return "по объекту JSON на строку вместо таблицы"; }
std::string QuietOptionText() { return "без таблицы: только ошибки и итог"; }
std::string VerboseOptionText() { return "у неизменённого файла сказать почему"; }
std::string UpdateOptionText() { return "не копировать заново то, что не изменилось"; }
std::string EncodingOptionText() { return "текст тегов: cp1251 (по умолчанию), koi8-r, cp866, utf-8, auto"; }
std::string SchemeOptionText() { return "таблица: zorvint (по умолчанию, как в окне) или icao"; }
std::string Id3v2OptionText() {
  return "и тег ID3v2 в начале файла: его текстовые кадры и комментарии (без этого параметра меняется только "
         "ID3v1)";
}
std::string HelpOptionText() { return "показать эту справку и выйти"; }
std::string VersionOptionText() { return "показать версию и выйти"; }
std::string OptionsGroupText() { return "Параметры"; }
std::string VersionText(const std::string& version) { return "zorvint-cli " + version; }

std::string MissingSourceText() { return UsageErrorText("не указана папка SOURCE"); }
std::string UnknownArgumentText(const std::string& argument) {
  return UsageErrorText("непонятный аргумент «" + argument + "»");
}
std::string MissingFolderAfterText(const std::string& option) {
  return UsageErrorText("после " + option + " нужна папка");
}
std::string MissingValueAfterText(const std::string& option) {
  return UsageErrorText("после " + option + " нужно значение");
}
std::string UnknownOptionText(const std::string& option) {
  return UsageErrorText("неизвестный параметр «" + option + "»");
}
std::string UnknownEncodingText(const std::string& name) {
  return UsageErrorText("неизвестная кодировка «" + name + "» (cp1251, koi8-r, cp866, utf-8 или auto)");
}
std::string UnknownSchemeText(const std::string& name) {
  return UsageErrorText("неизвестная таблица «" + name + "» (zorvint или icao)");
}
std::string UpdateWithoutCopyText() { return UsageErrorText("для --update нужна папка --copy-to"); }
std::string NotMp3FileLine(const std::filesystem::path& file) {
  return "zorvint-cli: это не MP3-файл и не папка: " + PathText(file);
}
std::string CreatedOutputLine(const std::filesystem::path& folder, bool dryRun) {
  return (dryRun ? "Будет создана папка: " : "Создана папка: ") + PathText(folder);
}
std::string OutputNotCreatedLine(const std::filesystem::path& folder, const std::error_code& error) {
  return "zorvint-cli: не удалось создать папку " + PathText(folder) + ": " + ReasonText(error);
}
std::string ArgumentProblemText(const std::string& parserMessage) {
  return UsageErrorText("ошибка в командной строке: " + parserMessage);
}
std::string EmptySourceText() { return UsageErrorText("папка SOURCE — пустая строка"); }
std::string EmptyOutputText() { return UsageErrorText("папка после --copy-to — пустая строка"); }

std::string OneLineRunFailureText(const RunFailure& failure, bool nothingChanged) {
  std::string line;
  for (const char c : RunFailureText(failure, nothingChanged)) {
    if (c != '\n')
      line += c;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  }
  return line;
}

std::string StartFailureLine(const RunFailure& failure) { return "zorvint-cli: " + OneLineRunFailureText(failure); }

std::string TableHeader() { return "Путь\tФайл\tTitle\tArtist\tAlbum"; }
std::string WhyColumnHeader() { return "Почему"; }
std::string CutMark() { return "…"; }

std::string TemporariesRemovedText(std::size_t count) {
  return "Удалено временных файлов, оставшихся от прерванных запусков: " + std::to_string(count) + ".";
}

std::string NoRussianLettersText() { return "нет русских букв"; }
std::string CopyUpToDateText() { return "копия уже есть"; }

std::string SummaryText(std::size_t files, std::size_t failed, std::size_t changed, bool dryRun,
                        const std::string& stop) {
  std::string text = dryRun ? "Пробный прогон, ничего не изменено. Файлов: " : "Файлов: ";
  text += std::to_string(files) + (dryRun ? ", изменилось бы: " : ", изменено: ") + std::to_string(changed) +
          ", не удалось: " + std::to_string(failed) + ".";
  if (!stop.empty()) text += " " + stop;
  return text;
}

std::string Id3v2SummaryText(std::size_t recoded, std::size_t kept, bool dryRun) {
  return std::string(dryRun ? "Тегов ID3v2 изменилось бы: " : "Тегов ID3v2 изменено: ") + std::to_string(recoded) +
         ", оставлено как были: " + std::to_string(kept) + ".";
}

std::string Id3v2ReasonText(const Id3v2Result& result) {
  const std::string frame = "кадр " + result.frame;
  switch (result.problem) {
    case Id3v2Problem::None: return {};
    case Id3v2Problem::UnsupportedVersion:
      return "версия 2." + std::to_string(result.major) + " не поддерживается, тег оставлен как был";
    case Id3v2Problem::BadHeader: return "заголовок тега повреждён, тег оставлен как был";
    case Id3v2Problem::TagPastFile: return "тег длиннее файла, тег оставлен как был";
    case Id3v2Problem::TagIntoId3v1: return "тег заходит на тег ID3v1 в конце файла, тег оставлен как был";
    case Id3v2Problem::CompressedTag: return "тег сжат, тег оставлен как был";
    case Id3v2Problem::BadExtendedHeader: return "расширенный заголовок повреждён, тег оставлен как был";
    case Id3v2Problem::ExtendedHeaderCrc:
      return "у тега есть контрольная сумма, которая после изменения не сошлась бы; тег оставлен как был";
    case Id3v2Problem::FramePastTag: return frame + " выходит за конец тега, тег оставлен как был";
    case Id3v2Problem::BadFrameId: return "повреждённый кадр «" + result.frame + "», тег оставлен как был";
    case Id3v2Problem::TooLarge: return "тег слишком велик, тег оставлен как был";
    case Id3v2Problem::AmbiguousSizes:
      return "размеры кадров изменённого тега читались бы двояко, тег оставлен как был";
    case Id3v2Problem::CompressedFrame: return frame + " сжат и оставлен как был";
    case Id3v2Problem::EncryptedFrame: return frame + " зашифрован и оставлен как был";
    case Id3v2Problem::UnreadableText: return frame + ": текст не читается, кадр оставлен как был";
  }
  return {};
}

std::string StopText(int signal) {
  if (signal == SIGINT) return "Остановлено по Ctrl+C.";
  if (signal == SIGTERM) return "Остановлено сигналом SIGTERM.";
#ifdef SIGHUP
  if (signal == SIGHUP) return "Остановлено сигналом SIGHUP.";
#endif
  return "Остановлено сигналом " + std::to_string(signal) + ".";
}

// A bad descriptor here is a standard output that was closed (>&-).
std::string OutputFailedText(const std::error_code& error) {
  const std::string reason =
      error == std::errc::bad_file_descriptor ? "стандартный вывод закрыт" : ReasonText(error);
  return "Остановлено: не удалось записать вывод (" + reason + ").";
}

}  // namespace zorvint
