#pragma once

// Between the model's UTF-8 and the core's characters and the UTF-16 of the
// wide Win32 API.

#include <string>
#include <string_view>

#include "translit/text.h"

namespace zorvint {

std::wstring Wide(std::string_view utf8);
std::wstring Wide(const Text& text);
std::string Utf8(std::wstring_view wide);

}  // namespace zorvint
