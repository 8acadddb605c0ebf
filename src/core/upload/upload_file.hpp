#pragma once
// A received file on its way to disk. The bytes go to a temporary file of
// this program in the target's directory; commit() makes them durable and
// only then renames the file onto its target. A failed or dropped upload
// therefore never touches an earlier file of the same name, and two uploads
// of one name never mix their bytes (the later commit wins). Destroying a
// file that was not committed removes its temporary file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace pelnor {

class UploadFile {
public:
    // Creates the temporary file; throws std::system_error.
    explicit UploadFile(const std::filesystem::path& directory);
    ~UploadFile();
    UploadFile(const UploadFile&) = delete;
    UploadFile& operator=(const UploadFile&) = delete;

    // Appends. A failed write (a full disk) is remembered and reported by
    // commit(); the bytes after it are dropped.
    void write(std::span<const char> bytes);

    // Flushes to disk, closes and renames onto `target`, then makes the
    // rename durable. Throws std::system_error with the first failure.
    void commit(const std::filesystem::path& target);

    const std::filesystem::path& temporaryPath() const { return m_temporary; }

private:
    void startWriteback();

    int m_fd = -1;
    std::filesystem::path m_directory;
    std::filesystem::path m_temporary;
    std::error_code m_writeError;
    std::int64_t m_written = 0;
    std::int64_t m_writebackStarted = 0;  // bytes handed to the disk so far
    bool m_committed = false;
};

// Removes temporary files that an earlier run left behind (a crash or power
// loss mid-upload). Call before the first upload can start.
void removeStaleUploads(const std::filesystem::path& directory);

// Whether `name` has the form of this program's temporary files (the ones
// removeStaleUploads removes), so a received file must never take it.
bool isTemporaryUploadName(std::string_view name);

}  // namespace pelnor
