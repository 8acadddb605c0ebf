/*
 * Builds bodies for uploads and reads back what the service wrote, so tests can compare the two.
 */
#include "test_files.hpp"

#include "files/path_text.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace pelnor::test {

std::string partBody(const std::string& name, const std::string& content, const std::string& boundary) {
    // One part named "file" with the given file name, closed by the final boundary; the default
    // boundary "XYZ" must match the request's Content-Type.
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    // Each generator output is cut to its low byte, so one seed always gives the same bytes.
    for (auto& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename() != "lost+found") names.push_back(utf8Text(entry.path().filename()));
    // Sorting makes the result independent of directory iteration order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pelnor::test
