#pragma once

#include <filesystem>
#include <string>

namespace zorvint::bench {

// Writes the dirty pages of the file system holding folder to disk, so that
// no round pays for the writes of the one before it.
void SyncFileSystem(const std::filesystem::path& folder);

// Empties the kernel's page, dentry and inode caches (needs root). On failure
// returns false and tells why.
bool DropCaches(std::string& reason);

}  // namespace zorvint::bench
