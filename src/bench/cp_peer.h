#pragma once

#include <filesystem>
#include <vector>

namespace zorvint::bench {

// Copies the files into the output folder with one run of /bin/cp.
void CopyWithCp(const std::vector<std::filesystem::path>& files, const std::filesystem::path& output);

}  // namespace zorvint::bench
