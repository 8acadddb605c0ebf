#pragma once
// A file this program creates and fills, made durable before anyone is told
// it exists. It is created exclusively, so an existing file is never opened
// and the new one is this program's alone until it is finished. finish()
// makes its bytes, and then its name, survive a power loss. A file dropped
// unfinished is removed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

namespace pelnor {

class NewFile {
public:
    // Creates `path`; throws std::system_error (std::errc::file_exists when
    // the name is taken).
    explicit NewFile(std::filesystem::path path);
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Appends. A failed write (a full disk) is remembered and reported by
    // finish(); the bytes after it are dropped. Writeback starts as the bytes
    // arrive, so that finish() finds little left to do.
    void write(std::span<const char> bytes);

    // Flushes the bytes to disk and closes the file; then renames it onto
    // `target`, when given; then makes the name durable. Throws
    // std::system_error with the first failure, before which the file is
    // still this object's (and removed with it).
    void finish(const std::optional<std::filesystem::path>& target = std::nullopt);

    const std::filesystem::path& path() const { return m_path; }

private:
    void startWriteback();

    std::filesystem::path m_path;
    int m_fd = -1;
    std::error_code m_writeError;
    std::int64_t m_written = 0;
    std::int64_t m_writebackStarted = 0;  // bytes handed to the disk so far
    bool m_finished = false;
};

}  // namespace pelnor
