#pragma once
// The header phase of an upload. Body bytes are kept until the part's header
// block has ended (the first CR LF CR LF) and a file name has been found (the
// first filename="..." with at least one character, searched from the start
// of the kept bytes, so a name in a later part also counts). The file's
// content begins right after the first CR LF CR LF.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

class HeaderScanner {
public:
    // Kept bytes beyond `limit` without a header block and a name end the
    // upload; the buffer holds at most `limit` plus one chunk.
    explicit HeaderScanner(std::size_t limit) : m_limit(limit) {}

    // Keeps `chunk`; true once the header block has ended and a name is
    // known. Throws Failure when the limit is passed first.
    bool append(std::string_view chunk);

    // Once append() returned true:
    const std::string& fileName() const { return *m_fileName; }  // as sent, malformed UTF-8 replaced by U+FFFD
    std::string_view delimiterLine() const;                      // first line of the body, e.g. "--boundary"
    std::string_view content() const;                            // kept bytes after the header block

private:
    void findBlockEnd();
    void findFileName();

    std::size_t m_limit;
    std::string m_buffer;
    // Both searches resume where the previous chunk left them: bytes that
    // arrive one at a time cost no more than a block that arrives whole.
    std::size_t m_blockEndScan = 0;
    std::optional<std::size_t> m_contentStart;
    std::size_t m_nameScan = 0;
    std::optional<std::string> m_fileName;
};

// UTF-8 with every malformed sequence replaced by U+FFFD (maximal subparts,
// as browsers decode). ASCII bytes always decode to themselves.
std::string decodeUtf8Lossy(std::string_view bytes);

// The text after the last "/" or "\".
std::string lastPathComponent(std::string_view name);

// Throws unless `name` can be created as a plain file directly in
// `directory`: not empty, "." or "..", no control character or
// bidirectional formatting character (embeddings, overrides, isolates), not longer
// than the file system allows, not a name of the upload's temporary files,
// nor one the platform refuses (platform_names.hpp).
void checkFileName(const std::string& name, const std::filesystem::path& directory);

}  // namespace pelnor
