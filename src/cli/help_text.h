#pragma once

// zorvint-cli --help and --version, in Russian, UTF-8.

#include <string>

namespace zorvint {

// --help: what the program does, each option, and after them the rules of
// the walk and the output and what the exit codes mean.
std::string HelpIntroText();
std::string HelpFooterText();
std::string SourceOptionText();
std::string CopyToOptionText();
std::string NoTagsFromNamesOptionText();
std::string RecursiveOptionText();
std::string DryRunOptionText();
std::string JsonOptionText();
std::string QuietOptionText();
std::string VerboseOptionText();
std::string UpdateOptionText();
std::string EncodingOptionText();
std::string SchemeOptionText();
std::string Id3v2OptionText();
std::string HelpOptionText();
std::string VersionOptionText();
std::string OptionsGroupText();
std::string VersionText(const std::string& version);

}  // namespace zorvint
