/*
 * Keeps the resumable uploads in memory, keyed by id, and mirrors each unfinished one on disk as a
 * part file and a text record in the folder it goes to. load rebuilds the map from one folder's
 * records and then deletes every prefixed file that no kept upload owns. find and makeRoom first
 * drop uploads whose touched time plus the lifetime lies before now. A completed upload stays in
 * the map without its record, holding only its final answer for a replay, and complete caps how
 * many such answers are kept. writeRecord and removeFiles work on one upload's own files and
 * nothing in the map, so disk threads can call them.
 */
#include "upload/partial_uploads.hpp"

#include "files/new_file.hpp"
#include "files/path_text.hpp"
#include "upload/relative_path.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace pelnor {
namespace {

// Both hidden files of an upload begin with prefix and differ only in their suffix;
// isPartialUploadName tests the prefix alone, so any file that starts with it counts as hidden.
constexpr std::string_view prefix = ".pelnor-resume-";
constexpr std::string_view partSuffix = ".part";
constexpr std::string_view recordSuffix = ".upload";
// The first line of every record. A record whose first line differs does not load, and load then
// deletes it as a file no upload owns.
constexpr std::string_view recordHeading = "pelnor partial upload 1";

// Accepts exactly 32 characters from 0-9 and a-f. Uppercase hex fails, so find refuses such an id
// before it expires or searches anything.
bool isId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The whole text must be decimal digits: a leading '+', a space, trailing text or a value past
// int64 fails, and a negative value is refused. For example "12x" and "-3" give none, while "0012"
// gives 12.
std::optional<std::int64_t> number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The upload a record describes; none for one that does not read whole.
std::shared_ptr<PartialUpload> readRecord(const std::filesystem::path& directory, std::string id) {
    // The id and directory are set first because recordPath and partPath are built from them.
    auto upload = std::make_shared<PartialUpload>();
    upload->id = std::move(id);
    upload->directory = directory;
    // A missing or unreadable record makes the first getline fail, which returns none just as a
    // wrong heading does.
    std::ifstream in(upload->recordPath(), std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != recordHeading) return nullptr;
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        // Each line is a key, one space, and a value running to the end of the line, so a name may
        // itself hold spaces. A line without any space rejects the whole record.
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) return nullptr;
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        // Keys are gathered as a set. A repeated length, offset, touched, name or owner keeps its
        // last value, while a repeated folders line adds to the list. An unknown key passes here
        // only with a numeric value, and then fails the set comparison below.
        seen.insert(key);
        if (key == "name") {
            upload->name = value;
        } else if (key == "folders") {
            // Splits on '/' into folder names. writeRecord writes "a/b/", which gives {"a","b"}:
            // the trailing slash moves start to the end, so no empty name follows. When find
            // returns npos, substr takes the rest of the value.
            for (std::size_t start = 0; start < value.size();) {
                const std::size_t slash = value.find('/', start);
                upload->folders.push_back(value.substr(start, slash - start));
                start = slash == std::string::npos ? value.size() : slash + 1;
            }
        } else if (key == "owner") {
            upload->owner = value;
        } else {
            // Every remaining key must carry a non-negative integer, or the record is rejected.
            const auto figure = number(value);
            if (!figure) return nullptr;
            if (key == "length") upload->length = *figure;
            if (key == "offset") upload->offset = *figure;
            if (key == "touched") upload->touched = *figure;
        }
    }
    seen.erase("folders");  // only an upload into folders has them
    // Exactly these five keys must have appeared, so a record lacking any of them is rejected
    // rather than read with a default of zero.
    if (seen != std::set<std::string>{"length", "name", "offset", "owner", "touched"}) return nullptr;
    // An offset beyond the announced length could never be reached by appending.
    if (upload->name.empty() || upload->offset > upload->length) return nullptr;
    std::error_code ec;
    // The part file must exist and hold at least offset bytes. The record may count fewer bytes
    // than the file holds, but never more.
    const auto size = std::filesystem::file_size(upload->partPath(), ec);
    if (ec || size < static_cast<std::uintmax_t>(upload->offset)) return nullptr;
    return upload;
}

}  // namespace

// The part file sits in the upload's target directory beside its record; both names are built from
// the prefix, the id and a suffix.
std::filesystem::path PartialUpload::partPath() const {
    return directory / (std::string(prefix) + id + std::string(partSuffix));
}

std::filesystem::path PartialUpload::recordPath() const {
    return directory / (std::string(prefix) + id + std::string(recordSuffix));
}

// Builds the whole text first, then writes it to a sibling ".new" file that is renamed over the
// record. Key order does not matter to readRecord, which checks only the set of keys.
void writeRecord(const PartialUpload& upload) {
    std::ostringstream text;
    text << recordHeading << "\nlength " << upload.length << "\noffset " << upload.offset << "\ntouched "
         << upload.touched << "\nowner " << upload.owner << "\nname " << upload.name << "\n";
    // Checked folder names hold neither "/" nor a line break.
    if (!upload.folders.empty()) text << "folders " << relativeName(upload.folders, {}) << "\n";
    const std::string bytes = std::move(text).str();
    std::filesystem::path fresh = upload.recordPath();
    fresh += ".new";
    std::error_code ignored;
    std::filesystem::remove(fresh, ignored);  // left by a crash
    NewFile file(fresh);
    file.write(bytes);
    file.finish();
    // rename without an error code throws std::filesystem::error, a std::system_error, as the
    // header promises.
    std::filesystem::rename(fresh, upload.recordPath());
}

// Errors are ignored, so files that never existed or are already gone cause nothing, and the
// second remove is tried whatever the first did.
void removeFiles(const PartialUpload& upload) {
    std::error_code ignored;
    std::filesystem::remove(upload.partPath(), ignored);
    std::filesystem::remove(upload.recordPath(), ignored);
}

bool isPartialUploadName(std::string_view name) { return name.starts_with(prefix); }

// Works in two passes. The first remembers every prefixed entry and reads each record whose id is
// well formed, keeping only uploads within their lifetime at now. The second deletes each
// remembered file that is neither the part nor the record of a kept upload, and it starts only
// after the iteration has finished. An iteration error stops the scan quietly with what was found
// so far.
void PartialUploads::load(const std::filesystem::path& directory, std::int64_t now) {
    std::vector<std::filesystem::path> hidden;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = utf8Text(it->path().filename());
        if (!isPartialUploadName(name)) continue;
        hidden.push_back(it->path());
        if (!name.ends_with(recordSuffix)) continue;
        // The id is what lies between prefix and ".upload"; isId then demands exactly 32 hex
        // digits.
        std::string id = name.substr(prefix.size(), name.size() - prefix.size() - recordSuffix.size());
        if (!isId(id)) continue;
        auto upload = readRecord(directory, std::move(id));
        // An upload whose touched time plus the lifetime equals now is still kept, the same test
        // expire uses. A rejected or expired upload is not added, so its files go in the second
        // pass.
        if (upload && upload->touched + lifetimeMicros >= now) m_uploads[upload->id] = std::move(upload);
    }
    // Whatever no upload here owns: expired ones, damaged records, leftovers.
    for (const auto& path : hidden) {
        const std::string name = utf8Text(path.filename());
        // A file counts as owned only when its full path equals one of a kept upload's two paths.
        const auto owned = std::any_of(m_uploads.begin(), m_uploads.end(), [&](const auto& entry) {
            return path == entry.second->partPath() || path == entry.second->recordPath();
        });
        std::error_code ignored;
        if (!owned) std::filesystem::remove(path, ignored);
    }
}

// A busy upload never expires, even past its lifetime. complete has already removed a completed
// upload's record, so removeFiles runs only for unfinished ones. Either way the upload leaves the
// map, which also ends any replay of its answer.
void PartialUploads::expire(std::int64_t now) {
    std::erase_if(m_uploads, [&](const auto& entry) {
        const PartialUpload& upload = *entry.second;
        if (upload.busy || upload.touched + lifetimeMicros >= now) return false;
        if (!upload.finalAnswer) removeFiles(upload);
        return true;
    });
}

// An ill-formed id returns none at once without expiring anything. Otherwise expiry runs before
// the lookup, so a stale upload is never returned.
std::shared_ptr<PartialUpload> PartialUploads::find(std::string_view id, std::int64_t now) {
    if (!isId(id)) return nullptr;
    expire(now);
    const auto it = m_uploads.find(id);
    return it == m_uploads.end() ? nullptr : it->second;
}

// Counts all unfinished uploads and those of owner, and picks owner's least recently touched
// upload that is not busy. When owner is at its limit, that one is removed and the overall count
// drops with it. If all of owner's uploads are busy, nothing can give way and the answer is false.
// With m_most 10 and m_mostPerOwner 3, an owner holding 3 of 10 loses one, and 9 < 10 gives true.
bool PartialUploads::makeRoom(const std::string& owner, std::int64_t now) {
    expire(now);
    std::size_t unfinished = 0, owners = 0;
    std::shared_ptr<PartialUpload> oldest;
    for (const auto& [id, upload] : m_uploads) {
        // Completed uploads hold only a replay answer and count against neither limit.
        if (upload->finalAnswer) continue;
        ++unfinished;
        if (upload->owner != owner) continue;
        ++owners;
        if (!upload->busy && (!oldest || upload->touched < oldest->touched)) oldest = upload;
    }
    if (owners >= m_mostPerOwner) {
        if (!oldest) return false;
        remove(*oldest);
        --unfinished;
    }
    return unfinished < m_most;
}

// Matches on every field a repeated creation would carry, and only on uploads that are not busy,
// not completed and still at offset 0. An upload that has received any byte is never dropped here.
void PartialUploads::removeUnstarted(const PartialUpload& like) {
    std::erase_if(m_uploads, [&like](const auto& entry) {
        const PartialUpload& upload = *entry.second;
        const bool again = !upload.finalAnswer && !upload.busy && upload.offset == 0 && upload.owner == like.owner &&
                           upload.directory == like.directory && upload.folders == like.folders &&
                           upload.name == like.name && upload.length == like.length;
        if (again) removeFiles(upload);
        return again;
    });
}

// Files are removed only for an unfinished upload. A completed one is simply forgotten, which ends
// replays of its answer.
void PartialUploads::remove(const PartialUpload& upload) {
    if (!upload.finalAnswer) removeFiles(upload);
    m_uploads.erase(upload.id);
}

// Stores the answer to replay and deletes the record, so after a restart load treats any part file
// left behind as a leftover. The part file itself is not touched here. Each call adds one
// completed upload and drops at most one, which keeps their number at m_most.
void PartialUploads::complete(PartialUpload& upload, int status, std::string answer) {
    upload.finalAnswer = std::pair{status, std::move(answer)};
    std::error_code ignored;
    std::filesystem::remove(upload.recordPath(), ignored);
    // The answers kept for a replay are as many as the uploads at most.
    std::vector<std::shared_ptr<PartialUpload>> completed;
    for (const auto& [id, kept] : m_uploads)
        if (kept->finalAnswer) completed.push_back(kept);
    // With m_most 10 and 11 completed uploads, the one touched longest ago leaves the map; with
    // 10, nothing changes.
    if (completed.size() <= m_most) return;
    const auto oldest = std::min_element(completed.begin(), completed.end(),
                                         [](const auto& a, const auto& b) { return a->touched < b->touched; });
    m_uploads.erase((*oldest)->id);
}

// Sums length minus offset over the unfinished uploads whose directory compares equal to
// directory: the room still promised to them. Completed ones are excluded.
std::int64_t PartialUploads::outstanding(const std::filesystem::path& directory) const {
    std::int64_t bytes = 0;
    for (const auto& [id, upload] : m_uploads)
        if (!upload->finalAnswer && upload->directory == directory) bytes += upload->length - upload->offset;
    return bytes;
}

}  // namespace pelnor
