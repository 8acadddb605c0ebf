#pragma once
// A file this program creates and fills, made durable before anyone is told
// it exists. It is created exclusively, so an existing file is never opened
// and the new one is this program's alone until it is finished. finish()
// makes its bytes, and then its name, survive a power loss. A file dropped
// unfinished is removed.
//
// Where the file system has direct I/O (it states its alignment through
// statx), the bytes bypass the page cache: pieces that start at a multiple of
// alignment() in memory and in the file go straight to the device, so a large
// file neither costs a copy into the cache nor evicts what the user is
// working on. Anything else (an unaligned piece, the last bytes of a piece, a
// file system without direct I/O or one that refuses it at the first write)
// goes through the page cache, whose pages are written back as the bytes
// arrive and dropped once they are on disk. Either way the result is the same
// file, byte for byte.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>

namespace pelnor {

// Makes the entries of files created or renamed in `directory` durable
// (nothing to do on Windows, whose renames write through).
void syncDirectory(const std::filesystem::path& directory);

class NewFile {
public:
    // Creates `path`; throws std::system_error (std::errc::file_exists when
    // the name is taken).
    explicit NewFile(std::filesystem::path path);
    // A file of this program's that an earlier NewFile finished without a
    // name, opened again to go on after its first `offset` bytes: whatever
    // lies past them is cut. Unlike a created file it stays when dropped
    // unfinished, with what was written meanwhile (durable only after
    // finish()). Throws std::system_error, std::errc::io_error when the file
    // is shorter than `offset`.
    static NewFile reopen(std::filesystem::path path, std::int64_t offset);
    ~NewFile();
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&&) = delete;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // The granule of direct writes, in memory and in the file: a power of
    // two, or 1 when every byte goes through the page cache.
    std::size_t alignment() const { return m_alignment; }

    // Sets aside room for up to `size` bytes when the bytes go straight to
    // the device, so that pieces at the end can be written side by side (a
    // file system serialises direct writes that grow a file). The file still
    // ends where the bytes written end. Best effort: a failed attempt gives
    // back what it took (returns false), by cutting the file where the room
    // set aside before ended, so call it only while no byte is written past
    // that (nowhere, at the first call).
    bool reserve(std::int64_t size);

    // Appends, after the bytes appended so far.
    void write(std::span<const char> bytes);

    // Writes `bytes` at `offset`. Several threads may write at once, each its
    // own range. A failed write (a full disk) is remembered and reported by
    // finish(); the bytes after it are dropped.
    void writeAt(std::int64_t offset, std::span<const char> bytes);

    // Flushes the bytes to disk and closes the file; then renames it onto
    // `target`, when given, which never replaces a file: when a file has
    // that name, std::errc::file_exists, and the closed file is still this
    // object's (finish may be called again with another target). Then makes
    // the name durable. Throws std::system_error with the first failure,
    // before which the file is still this object's (and removed with it).
    // Call it once no write runs.
    void finish(const std::optional<std::filesystem::path>& target = std::nullopt);

    // Makes the bytes written so far durable and keeps the file open for
    // more. Throws std::system_error with the first failure. Call it once no
    // write runs.
    void sync();

    const std::filesystem::path& path() const { return m_path; }

private:
    NewFile(std::filesystem::path path, std::int64_t offset);  // reopen
    void openDirect();
    void writeCached(std::int64_t offset, std::span<const char> bytes);
    void fail(std::error_code error);  // the first failure is kept

    std::filesystem::path m_path;
    int m_fd = -1;        // the ordinary descriptor
    int m_directFd = -1;  // the same file with O_DIRECT, where direct I/O is used
    std::size_t m_alignment = 1;
    std::int64_t m_reserved = 0;
    std::atomic<bool> m_directRefused = false;  // EINVAL at a direct write
    bool m_removeWhenDropped = true;            // created here, not reopened

    std::mutex m_lock;  // what the writing threads share:
    std::error_code m_writeError;
    std::int64_t m_end = 0;               // where the bytes written end
    std::int64_t m_writebackStarted = 0;  // cached bytes handed to the disk so far
    std::int64_t m_writebackDone = 0;     // and those on disk and dropped from the cache
    bool m_finished = false;
};

}  // namespace pelnor
