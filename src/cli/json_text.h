#pragma once

#include <string>
#include <string_view>

namespace zorvint {

// Appends utf8 as a JSON string, quotes included: quote, backslash and the
// control characters escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace zorvint
