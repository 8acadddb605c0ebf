#pragma once
// The framing of an upload's body around the files' content: where the
// first part begins, and each part's header block with its file name. The
// content that follows a header block is read by PartContent, which ends it
// at the next delimiter and hands back what it read past it: the start of
// the next part's framing, read by the next HeaderScanner.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

// "--" and the boundary parameter of a multipart Content-Type (quoted or
// not, its name in any case); empty when there is none that RFC 2046
// allows (1 to 70 characters, no line break).
std::string delimiterOf(std::string_view contentType);

class HeaderScanner {
public:
    // The first part: the body's start. With `delimiterLine` known (from the
    // Content-Type), a preamble before the first delimiter is skipped;
    // without, the body's first line is the delimiter line.
    static HeaderScanner first(std::size_t limit, std::string delimiterLine);
    // A later part: the bytes right after a delimiter.
    static HeaderScanner following(std::size_t limit, std::string delimiterLine);

    // Keeps `chunk`; true once the part's header block has ended, or the
    // closing delimiter ("--" after the delimiter) has come. Throws Failure
    // when the kept bytes pass the limit first; the buffer holds at most the
    // limit plus one chunk.
    bool append(std::string_view chunk);

    // Bytes kept so far.
    std::size_t kept() const { return m_buffer.size(); }

    // Once append() returned true:
    bool closing() const { return m_closing; }  // no part follows
    // The part's first filename="..." with at least one character, from its
    // header block alone; malformed UTF-8 replaced by U+FFFD. None for a
    // part that carries no file (a form's text field).
    const std::optional<std::string>& fileName() const { return m_fileName; }
    std::string_view delimiterLine() const { return m_delimiter; }  // e.g. "--boundary"
    std::string_view content() const;                               // kept bytes after the header block

private:
    HeaderScanner(std::size_t limit, std::string delimiterLine, bool atDelimiter);
    bool findDelimiter();
    bool findBlockEnd();
    void findFileName(std::string_view block);

    std::size_t m_limit;
    std::string m_delimiter;
    std::string m_buffer;
    // Where the bytes after the delimiter begin, once it is found; the
    // searches resume where the previous chunk left them, so bytes that
    // arrive one at a time cost no more than a block that arrives whole.
    std::optional<std::size_t> m_partStart;
    std::size_t m_scan = 0;
    bool m_startChecked = false;  // whether the body starts with the delimiter
    std::optional<std::size_t> m_contentStart;
    bool m_closing = false;
    std::optional<std::string> m_fileName;
};

// UTF-8 with every malformed sequence replaced by U+FFFD (maximal subparts,
// as browsers decode). ASCII bytes always decode to themselves.
std::string decodeUtf8Lossy(std::string_view bytes);

// The text after the last "/" or "\".
std::string lastPathComponent(std::string_view name);

// Throws unless `name` can be created as a plain file directly in
// `directory`: not empty, "." or "..", no control character, bidirectional
// formatting character (marks, embeddings, overrides, isolates) or invisible
// separator (zero width space, line and paragraph separators, byte order
// mark), not longer
// than the file system allows, not a name of the upload's temporary files,
// nor one the platform refuses (platform_names.hpp).
void checkFileName(const std::string& name, const std::filesystem::path& directory);

}  // namespace pelnor
