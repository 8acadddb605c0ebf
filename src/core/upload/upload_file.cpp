/*
 * Writes a received file under a random temporary name in the target directory. On commit, the
 * file moves to the first free numbered name, or is dropped when a file of that name already holds
 * the same bytes. Helpers check free space before and during an upload. They also sweep temporary
 * files left by an earlier run, which share one prefix and suffix.
 */
#include "upload/upload_file.hpp"

#include "files/path_text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace pelnor {
namespace {

constexpr std::string_view temporaryPrefix = ".pelnor-upload-";
constexpr std::string_view temporarySuffix = ".part";

std::string randomName() {
    static std::mt19937_64 generator{std::random_device{}()};
    char digits[17];
    // 16 hex digits and the terminator fill the 17 bytes. The prefix and suffix around them let
    // isTemporaryUploadName recognise every name made here.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(generator()));
    return std::string(temporaryPrefix) + digits + std::string(temporarySuffix);
}

// Names clash only by chance: after a few tries something else is wrong.
NewFile createTemporary(const std::filesystem::path& directory) {
    for (int attempt = 1;; ++attempt) {
        try {
            return NewFile(directory / randomName());
        } catch (const std::system_error& e) {
            // Only a name clash is retried. Any other error, or the 16th clash, reaches the
            // caller.
            if (e.code() != std::errc::file_exists || attempt == 16) throw;
        }
    }
}

// Whether the two files hold the same bytes.
bool sameBytes(const std::filesystem::path& one, const std::filesystem::path& other) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(one, ec);
    // A size that differs or cannot be read means not the same, without opening either file.
    if (ec || size != std::filesystem::file_size(other, ec) || ec) return false;
    std::ifstream a(one, std::ios::binary), b(other, std::ios::binary);
    if (!a || !b) return false;
    constexpr std::size_t piece = 1024 * 1024;
    const auto bufferA = std::make_unique_for_overwrite<char[]>(piece);
    const auto bufferB = std::make_unique_for_overwrite<char[]>(piece);
    for (;;) {
        a.read(bufferA.get(), piece);
        b.read(bufferB.get(), piece);
        if (a.gcount() != b.gcount()) return false;
        if (std::memcmp(bufferA.get(), bufferB.get(), static_cast<std::size_t>(a.gcount())) != 0) return false;
        // The sizes matched, so a short read marks the end of both. A stream error there makes the
        // answer false.
        if (a.gcount() < static_cast<std::streamsize>(piece)) return !a.bad() && !b.bad();
    }
}

}  // namespace

UploadFile::UploadFile(const std::filesystem::path& directory) : m_file(createTemporary(directory)) {}

std::filesystem::path UploadFile::commit(const std::filesystem::path& target) {
    // Far more than any folder holds of one name; past it something else is wrong.
    constexpr int mostNumbers = 10'000;
    // Number 0 is the target itself. On each clash, the bytes are compared with the file holding
    // that name, and the next number is tried only when they differ. Example: a.txt taken by other
    // bytes leads to "a (1).txt".
    for (int number = 0;; ++number) {
        const std::filesystem::path candidate = numberedName(target, number);
        try {
            m_file.finish(candidate);
            return candidate;
        } catch (const std::system_error& e) {
            // The clash at mostNumbers ends the search with that error.
            if (e.code() != std::errc::file_exists || number == mostNumbers) throw;
        }
        if (sameBytes(m_file.path(), candidate)) {
            std::error_code ignored;
            std::filesystem::remove(m_file.path(), ignored);  // a reopened file is not removed with it
            return candidate;
        }
    }
}

std::filesystem::path numberedName(const std::filesystem::path& target, int number) {
    if (number == 0) return target;
    const std::string name = utf8Text(target.filename());
    const std::size_t dot = name.rfind('.');
    // Example: "report.pdf" with 3 has its last dot at 6, giving "report (3).pdf".
    const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return target.parent_path() /
           pathFromUtf8(name.substr(0, cut) + " (" + std::to_string(number) + ")" + name.substr(cut));
}

bool leavesFreeMargin(const std::filesystem::path& directory, std::int64_t bytes) {
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(directory, ec);
    if (ec) return false;
    constexpr std::uintmax_t mostMargin = 1024 * 1024 * 1024;
    // Example: a 200 GiB volume gives 10 GiB at 5 %, capped to 1 GiB; a 10 GiB volume keeps 512
    // MiB.
    const std::uintmax_t margin = std::min(mostMargin, space.capacity / 20);
    // Checking available against the margin first keeps the unsigned subtraction from wrapping.
    // Negative sizes are refused.
    return bytes >= 0 && space.available >= margin && space.available - margin >= static_cast<std::uintmax_t>(bytes);
}

void checkRoomFor(const std::filesystem::path& directory, std::int64_t bytes) {
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(directory, ec);
    // Unlike leavesFreeMargin, no margin is kept, and a file system that cannot say lets the
    // upload through. Sizes of zero or less never throw.
    if (!ec && bytes > 0 && space.available < static_cast<std::uintmax_t>(bytes))
        throw std::system_error(std::make_error_code(std::errc::no_space_on_device));
}

bool isTemporaryUploadName(std::string_view name) {
    return name.starts_with(temporaryPrefix) && name.ends_with(temporarySuffix);
}

void removeStaleUploads(const std::filesystem::path& directory) {
    std::error_code ec;
    // A directory that cannot be listed, or an error while advancing, ends the sweep quietly.
    // Failed removals are ignored.
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8Text(it->path().filename());
        if (!isTemporaryUploadName(name)) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
    }
}

}  // namespace pelnor
