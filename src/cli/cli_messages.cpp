/*
 * Builds the command line's Russian texts as strings; nothing here prints or ends the program.
 * Argument errors go through UsageErrorText, which adds the program's name and a pointer to the
 * help, while folder and run failures carry the name alone. Paths, system errors and run failures
 * are worded by shared helpers, and a dry run switches to phrases for what would happen.
 */
#include "cli/cli_messages.h"

#include <csignal>

#include <string_view>

#include "translit/encoding.h"
#include "ui/form/messages.h"

namespace zorvint {
namespace {

// Frames a problem as one line, so the problem itself should bring no full stop or line break. An
// argument «x» gives: zorvint-cli: непонятный аргумент «x» (справка: zorvint-cli --help).
std::string UsageErrorText(const std::string& problem) {
  return "zorvint-cli: " + problem + " (справка: zorvint-cli --help)";
}

}  // namespace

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
  // The accepted names are spelled out by hand, so a new encoding has to be added here too.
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
  // The parentheses matter: + binds tighter than ?:, so without them the path would be joined to
  // the second phrase only.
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

// Turns each run of line breaks into a single space: a break adds one only if the line has text
// and doesn't end in a space already, so A, two breaks and B give "A B". Going byte by byte can't
// split a Russian letter wrongly, because no byte of a multi-byte UTF-8 character equals a line
// break.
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

// Takes the default nothingChanged = true, so it fits only a failure that came before any change.
std::string StartFailureLine(const RunFailure& failure) { return "zorvint-cli: " + OneLineRunFailureText(failure); }

// Tabs separate the columns and none ends the line, so a further column needs its own tab in
// front.
std::string TableHeader() { return "Путь\tФайл\tTitle\tArtist\tAlbum"; }
std::string WhyColumnHeader() { return "Почему"; }
std::string CutMark() { return "…"; }

// The number stands after a colon, so the Russian noun needn't agree with it: 1, 2 and 5 all read
// correctly.
std::string TemporariesRemovedText(std::size_t count) {
  return "Удалено временных файлов, оставшихся от прерванных запусков: " + std::to_string(count) + ".";
}

std::string NoRussianLettersText() { return "нет русских букв"; }
std::string CopyUpToDateText() { return "копия уже есть"; }

// The parameters put failed before changed, but the sentence has them the other way round: 10, 1,
// 4 gives "Файлов: 10, изменено: 4, не удалось: 1." All three are size_t, so swapped arguments
// would compile.
std::string SummaryText(std::size_t files, std::size_t failed, std::size_t changed, bool dryRun,
                        const std::string& stop) {
  std::string text = dryRun ? "Пробный прогон, ничего не изменено. Файлов: " : "Файлов: ";
  text += std::to_string(files) + (dryRun ? ", изменилось бы: " : ", изменено: ") + std::to_string(changed) +
          ", не удалось: " + std::to_string(failed) + ".";
  // The reason is a sentence of its own, so it follows the full stop after a space.
  if (!stop.empty()) text += " " + stop;
  return text;
}

std::string Id3v2SummaryText(std::size_t recoded, std::size_t kept, bool dryRun) {
  return std::string(dryRun ? "Тегов ID3v2 изменилось бы: " : "Тегов ID3v2 изменено: ") + std::to_string(recoded) +
         ", оставлено как были: " + std::to_string(kept) + ".";
}

// The wording tells how much was left alone. Most problems keep the whole tag, even where one
// frame is named as the cause; a compressed, encrypted or unreadable frame keeps just that frame.
// CompressedFrame with frame TIT2 gives "кадр TIT2 сжат и оставлен как был".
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
  // Reached only by a value without a case above, which then reads like None. With no default
  // label, a compiler that warns about switches can point out a new problem that has no text.
  return {};
}

std::string StopText(int signal) {
  if (signal == SIGINT) return "Остановлено по Ctrl+C.";
  if (signal == SIGTERM) return "Остановлено сигналом SIGTERM.";
#ifdef SIGHUP
  // Guarded because some platforms, Windows among them, don't define SIGHUP.
  if (signal == SIGHUP) return "Остановлено сигналом SIGHUP.";
#endif
  return "Остановлено сигналом " + std::to_string(signal) + ".";
}

// A bad descriptor here is a standard output that was closed (>&-).
std::string OutputFailedText(const std::error_code& error) {
  // Comparing with std::errc goes through the error's category, so the system's own code for a bad
  // descriptor matches as well as the generic one.
  const std::string reason =
      error == std::errc::bad_file_descriptor ? "стандартный вывод закрыт" : ReasonText(error);
  return "Остановлено: не удалось записать вывод (" + reason + ").";
}

}  // namespace zorvint
