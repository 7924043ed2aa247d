/*
 * Turns the argument vector into either filled CliOptions or a text with an exit code.
 * ParseCommandLine declares the options to CLI11, bound to local variables, lets it parse, and
 * then converts and checks the values itself: paths, encoding, table, and --update's need of
 * --copy-to. The helpers before it translate the help's labels and recast the parser's exceptions
 * as the program's own messages. Printing is left to the caller.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/cli_messages.h"
#include "cli/help_text.h"
#include "cli/exit_codes.h"

namespace zorvint {
namespace {

// UTF-8 on every platform; on Windows a plain string would be taken for
// text in the 8-bit code page.
std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

void RussianLabels(CLI::App& app) {
  // The app shares this formatter, so what is set here shows in its help. Each label is looked up
  // by its English key, which must stay spelled as CLI11 has it.
  const auto formatter = app.get_formatter();
  formatter->label("Usage", "Запуск");
  formatter->label("OPTIONS", "ПАРАМЕТРЫ");
  formatter->label("Positionals", "Аргументы");
  // SOURCE is the one argument, and plainly needed.
  formatter->label("REQUIRED", "");
  formatter->column_width(30);
}

// A refusal: no options, exit code 2, and one line without its newline, which RunCommandLine adds.
ParsedCommandLine Failed(std::string line) { return {std::nullopt, kNothingStarted, {}, std::move(line)}; }

// A lone "-" has length 1 and so counts as a plain argument.
bool LooksLikeOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// An option the parser did not know, before any other complaint: without it
// "-x" alone would be told as a missing SOURCE.
std::optional<std::string> UnknownOption(const CLI::App& app) {
  const auto extras = app.remaining();
  const auto option = std::find_if(extras.begin(), extras.end(), LooksLikeOption);
  if (option == extras.end()) return std::nullopt;
  return *option;
}

// CLI11 tells a missing value as "--name: 1 required TYPE missing".
std::string OptionOfMismatch(const CLI::ParseError& error) {
  const std::string what = error.what();
  // "--encoding: 1 required ENCODING missing" gives "--encoding"; with no colon, find returns npos
  // and the whole text comes back.
  return what.substr(0, what.find(':'));
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& version) {
  CLI::App app(HelpIntroText(), "zorvint-cli");
  RussianLabels(app);
  // CLI11 copies the defaults into an option as it is added, so the group has to be set before the
  // flags and options below.
  app.option_defaults()->group(OptionsGroupText());
  app.set_help_flag("-h,--help", HelpOptionText());
  app.set_version_flag("-V,--version", VersionText(version), VersionOptionText());
  app.footer(HelpFooterText());

  std::vector<std::string> sources;
  std::string copyTo;
  // An option that is not given leaves its variable alone, so this start value is the default; it
  // goes through the same lookup by name as a typed one.
  std::string encoding = "cp1251";
  std::string scheme = "zorvint";
  bool noTagsFromNames = false;
  CliOptions options;
  app.add_option("SOURCE", sources, SourceOptionText())->required()->type_name("");
  auto* copyOption = app.add_option("-o,--copy-to", copyTo, CopyToOptionText())->type_name("OUTPUT");
  app.add_flag("--no-tags-from-names", noTagsFromNames, NoTagsFromNamesOptionText());
  app.add_flag("-r,--recursive", options.recursive, RecursiveOptionText());
  app.add_flag("-n,--dry-run", options.dryRun, DryRunOptionText());
  app.add_flag("-u,--update", options.update, UpdateOptionText());
  app.add_option("--encoding", encoding, EncodingOptionText())->type_name("ENCODING");
  app.add_option("--scheme", scheme, SchemeOptionText())->type_name("TABLE");
  app.add_flag("-j,--json", options.json, JsonOptionText());
  app.add_flag("-q,--quiet", options.quiet, QuietOptionText());
  app.add_flag("-v,--verbose", options.verbose, VerboseOptionText());
  app.add_flag("--id3v2", options.id3v2, Id3v2OptionText());

  // CLI11 takes the arguments last first, without the program.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  // The program came first, so after the reversal it is last: {"zorvint-cli", "music", "-n"}
  // becomes {"-n", "music"}.
  if (!reversed.empty()) reversed.pop_back();
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, 0, app.help(), {}};
  } catch (const CLI::CallForVersion&) {
    return {std::nullopt, 0, VersionText(version) + "\n", {}};
  } catch (const CLI::ParseError& error) {
    if (const auto unknown = UnknownOption(app)) return Failed(UnknownOptionText(*unknown));
    if (dynamic_cast<const CLI::RequiredError*>(&error)) return Failed(MissingSourceText());
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
      const auto extras = app.remaining();
      return Failed(UnknownArgumentText(extras.empty() ? std::string() : extras.front()));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
      const std::string option = OptionOfMismatch(error);
      if (option == "--copy-to") {
        // The parser reports the option by its long name, so the arguments themselves are searched
        // for "-o", to name it in the message as it was typed.
        const bool typedShort = std::find(arguments.begin(), arguments.end(), "-o") != arguments.end();
        return Failed(MissingFolderAfterText(typedShort ? "-o" : option));
      }
      return Failed(MissingValueAfterText(option));
    }
    return Failed(ArgumentProblemText(error.what()));
  }

  for (const std::string& source : sources) {
    if (source.empty()) return Failed(EmptySourceText());
    options.sources.push_back(PathFromUtf8(source));
  }
  // SOURCE is required, so a parse that got here has given at least one, and front() exists.
  options.source = options.sources.front();
  // The count, not the text, tells whether the option was given: an empty OUTPUT is refused
  // instead of passing for no OUTPUT, which would change the tags in place.
  if (copyOption->count() > 0) {
    if (copyTo.empty()) return Failed(EmptyOutputText());
    options.copyTo = PathFromUtf8(copyTo);
  }
  const auto chosenEncoding = EncodingNamed(encoding);
  if (!chosenEncoding) return Failed(UnknownEncodingText(encoding));
  const auto chosenScheme = SchemeNamed(scheme);
  if (!chosenScheme) return Failed(UnknownSchemeText(scheme));
  options.text = {*chosenScheme, *chosenEncoding};
  if (options.update && !options.copyTo) return Failed(UpdateWithoutCopyText());
  options.tagsFromNames = !noTagsFromNames;
  return {options, 0, {}, {}};
}

}  // namespace zorvint
