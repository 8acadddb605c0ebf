#include "upload/upload_file.hpp"

#include "files/path_text.hpp"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace pelnor {
namespace {

constexpr std::string_view temporaryPrefix = ".pelnor-upload-";
constexpr std::string_view temporarySuffix = ".part";

std::string randomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return std::string(temporaryPrefix) + digits + std::string(temporarySuffix);
}

// Names clash only by chance: after a few tries something else is wrong.
NewFile createTemporary(const std::filesystem::path& directory) {
    for (int attempt = 1;; ++attempt) {
        try {
            return NewFile(directory / randomName());
        } catch (const std::system_error& e) {
            if (e.code() != std::errc::file_exists || attempt == 16) throw;
        }
    }
}

}  // namespace

UploadFile::UploadFile(const std::filesystem::path& directory) : m_file(createTemporary(directory)) {}

bool leavesFreeMargin(const std::filesystem::path& directory, std::int64_t bytes) {
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(directory, ec);
    if (ec) return false;
    constexpr std::uintmax_t mostMargin = 1024 * 1024 * 1024;
    const std::uintmax_t margin = std::min(mostMargin, space.capacity / 20);
    return bytes >= 0 && space.available >= margin && space.available - margin >= static_cast<std::uintmax_t>(bytes);
}

void checkRoomFor(const std::filesystem::path& directory, std::int64_t bytes) {
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(directory, ec);
    if (!ec && bytes > 0 && space.available < static_cast<std::uintmax_t>(bytes))
        throw std::system_error(std::make_error_code(std::errc::no_space_on_device));
}

bool isTemporaryUploadName(std::string_view name) {
    return name.starts_with(temporaryPrefix) && name.ends_with(temporarySuffix);
}

void removeStaleUploads(const std::filesystem::path& directory) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8Text(it->path().filename());
        if (!isTemporaryUploadName(name)) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
    }
}

}  // namespace pelnor
