#pragma once
// Bodies to upload and files to compare them with.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace pelnor::test {

// A multipart body holding one file part.
std::string partBody(const std::string& name, const std::string& content, const std::string& boundary = "XYZ");

// `size` bytes of every value, the same for the same seed.
std::string randomBytes(std::size_t size, unsigned seed);

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// The names in a directory (UTF-8), sorted; a file system's lost+found is
// not among them.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

}  // namespace pelnor::test
