#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/cli_messages.h"
#include "cli/exit_codes.h"

namespace zorvint {
namespace {

// UTF-8 on every platform; on Windows a plain string would be taken for
// text in the 8-bit code page.
std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

void RussianLabels(CLI::App& app) {
  const auto formatter = app.get_formatter();
  formatter->label("Usage", "Запуск");
  formatter->label("OPTIONS", "ПАРАМЕТРЫ");
  formatter->label("Positionals", "Аргументы");
  // SOURCE is the one argument, and plainly needed.
  formatter->label("REQUIRED", "");
  formatter->column_width(30);
}

ParsedCommandLine Failed(std::string line) { return {std::nullopt, kNothingStarted, {}, std::move(line)}; }

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& version) {
  CLI::App app(HelpIntroText(), "zorvint-cli");
  RussianLabels(app);
  app.option_defaults()->group(OptionsGroupText());
  app.set_help_flag("-h,--help", HelpOptionText());
  app.set_version_flag("--version", VersionText(version), VersionOptionText());
  app.footer(HelpFooterText());

  std::string source;
  std::string copyTo;
  bool noTagsFromNames = false;
  CliOptions options;
  app.add_option("SOURCE", source, SourceOptionText())->required()->type_name("");
  auto* copyOption = app.add_option("--copy-to", copyTo, CopyToOptionText())->type_name("OUTPUT");
  app.add_flag("--no-tags-from-names", noTagsFromNames, NoTagsFromNamesOptionText());
  app.add_flag("--recursive", options.recursive, RecursiveOptionText());
  app.add_flag("--dry-run", options.dryRun, DryRunOptionText());
  app.add_flag("--json", options.json, JsonOptionText());

  // CLI11 takes the arguments last first, without the program.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  if (!reversed.empty()) reversed.pop_back();
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, 0, app.help(), {}};
  } catch (const CLI::CallForVersion&) {
    return {std::nullopt, 0, VersionText(version) + "\n", {}};
  } catch (const CLI::RequiredError&) {
    return Failed(MissingSourceText());
  } catch (const CLI::ExtrasError&) {
    const auto extras = app.remaining();
    return Failed(extras.empty() ? ExtraArgumentText() : UnknownArgumentText(extras.front()));
  } catch (const CLI::ArgumentMismatch&) {
    return Failed(MissingFolderAfterText("--copy-to"));
  } catch (const CLI::ParseError& error) {
    return Failed(ArgumentProblemText(error.what()));
  }

  if (source.empty()) return Failed(EmptySourceText());
  options.source = PathFromUtf8(source);
  if (copyOption->count() > 0) {
    if (copyTo.empty()) return Failed(EmptyOutputText());
    options.copyTo = PathFromUtf8(copyTo);
  }
  options.tagsFromNames = !noTagsFromNames;
  return {options, 0, {}, {}};
}

}  // namespace zorvint
