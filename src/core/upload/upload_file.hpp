#pragma once
// A received file on its way to disk. The bytes go to a temporary file of
// this program in the target's directory; commit() makes them durable and
// only then gives the file its name, which never replaces a file: a failed
// or dropped upload never touches an earlier file, and two uploads of one
// name never mix their bytes. Destroying a file that was not committed
// removes its temporary file.

#include "files/new_file.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace pelnor {

class UploadFile {
public:
    // Creates the temporary file; throws std::system_error.
    explicit UploadFile(const std::filesystem::path& directory);
    // Goes on with a file of its own (a partial upload's, see NewFile::reopen).
    explicit UploadFile(NewFile file) : m_file(std::move(file)) {}

    // Appends, or writes at `offset` (from several threads at once, each its
    // own range). A failed write (a full disk) is remembered and reported by
    // commit(); the bytes after it are dropped. Pieces laid out by
    // alignment() and the room reserved go straight to the disk (see NewFile).
    void write(std::span<const char> bytes) { m_file.write(bytes); }
    void writeAt(std::int64_t offset, std::span<const char> bytes) { m_file.writeAt(offset, bytes); }
    std::size_t alignment() const { return m_file.alignment(); }
    bool reserve(std::int64_t size) { return m_file.reserve(size); }

    // Makes the bytes durable, then names the file `target` when that name
    // is free; when a file has it and holds exactly these bytes, nothing new
    // is written (the temporary goes); else the first free "name (1).ext",
    // "name (2).ext", ... (the number before the last extension). Each name
    // is taken atomically: a file that appears meanwhile is never replaced.
    // Returns the path the bytes are at. Throws std::system_error with the
    // first failure.
    std::filesystem::path commit(const std::filesystem::path& target);

    // Makes the bytes durable where they are, under the file's own name.
    // Throws std::system_error with the first failure.
    void keep() { m_file.finish(); }

    // Makes the bytes durable and goes on. Throws std::system_error.
    void sync() { m_file.sync(); }

private:
    NewFile m_file;
};

// `target` with " (n)" before its last extension ("a.tar (2).gz"; a name
// whose only dot leads it has none: ".bashrc (2)"); `target` itself for 0.
std::filesystem::path numberedName(const std::filesystem::path& target, int number);

// Whether `bytes` more can be set aside on the file system of `directory`
// while a margin of it stays free: 5 % of its size, at most 1 GiB. False
// when the file system cannot say.
bool leavesFreeMargin(const std::filesystem::path& directory, std::int64_t bytes);

// Throws std::system_error (no space left on device) when the file system of
// `directory` has less than `bytes` free: an upload that cannot fit is
// refused before anything is read or held.
void checkRoomFor(const std::filesystem::path& directory, std::int64_t bytes);

// Removes temporary files that an earlier run left behind (a crash or power
// loss mid-upload). Call before the first upload can start.
void removeStaleUploads(const std::filesystem::path& directory);

// Whether `name` has the form of this program's temporary files (the ones
// removeStaleUploads removes), so a received file must never take it.
bool isTemporaryUploadName(std::string_view name);

}  // namespace pelnor
