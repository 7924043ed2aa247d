/*
 * Joins folder and name with the platform's separator as plain text, so, unlike operator/, an
 * absolute name does not replace the folder.
 */
#include "run/file_system.h"

namespace zorvint {

std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name) {
  return std::filesystem::path(folder.native() + std::filesystem::path::preferred_separator + name.native());
}

void JoinPath(const NativeString& folder, NativeNameView name, NativeString& path) {
  path.assign(folder);
  path.push_back(std::filesystem::path::preferred_separator);
  path.append(name);
}

}  // namespace zorvint
