// What NewFile does the same way on every platform; the rest is in
// new_file_linux.cpp and new_file_windows.cpp.

#include "files/new_file.hpp"

#include <utility>

namespace pelnor {

// The source is left with closed descriptors (-1) and marked finished, so its destructor neither
// closes nor removes the file now owned here.
NewFile::NewFile(NewFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_directFd(std::exchange(other.m_directFd, -1)),
      m_alignment(other.m_alignment),
      m_reserved(other.m_reserved),
      m_directRefused(other.m_directRefused.load()),
      m_removeWhenDropped(other.m_removeWhenDropped),
      m_writeError(other.m_writeError),
      m_end(other.m_end),
      m_writebackStarted(other.m_writebackStarted),
      m_writebackDone(other.m_writebackDone),
      m_finished(std::exchange(other.m_finished, true)) {}

NewFile NewFile::reopen(std::filesystem::path path, std::int64_t offset) { return NewFile(std::move(path), offset); }

void NewFile::write(std::span<const char> bytes) {
    // The end is read under the lock and the write runs outside it, so an append lands where the
    // written bytes end at the moment of the call.
    std::int64_t end = 0;
    {
        const std::lock_guard lock(m_lock);
        end = m_end;
    }
    writeAt(end, bytes);
}

void NewFile::fail(std::error_code error) {
    const std::lock_guard lock(m_lock);
    // Later failures are ignored, so finish() reports the first one.
    if (!m_writeError) m_writeError = error;
}

}  // namespace pelnor
