#pragma once
// The resumable uploads that have not ended yet, and what survives of them
// across restarts. Each one is two hidden files in the folder it goes to:
// its bytes so far (".pelnor-resume-<id>.part") and its record
// (".pelnor-resume-<id>.upload": name, length, durable offset, owner, time
// of the last byte, the folders it goes to when it has some), rewritten whole, and only after the bytes it counts
// are durable, so the offset it gives is never ahead of the disk. An upload
// is gone 24 hours after its last byte (lifetime). Service loop only, but
// for the record writing, which the disk threads do.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

struct PartialUpload {
    std::string id;  // 32 lowercase hex digits
    std::filesystem::path directory;
    std::string name;                  // checked, in its composed form
    std::vector<std::string> folders;  // checked, where under `directory` it goes (see relative_path.hpp)
    std::int64_t length = 0;           // Upload-Length
    std::int64_t offset = 0;           // durable bytes
    std::string owner;                 // see ownerOf in the endpoint
    std::int64_t touched = 0;          // microseconds of the service clock: creation or the last byte
    std::optional<std::pair<int, std::string>> finalAnswer;  // once complete: status and text, to replay

    std::filesystem::path partPath() const;
    std::filesystem::path recordPath() const;

    // Whether a request is at work on it (see the endpoint), and how to end it.
    bool busy = false;
    bool stopWanted = false;
    std::function<void()> stop;  // cancels the busy request's reads
};

// Writes `upload`'s record durably (a new file, then renamed over the old
// one). Throws std::system_error. Any thread.
void writeRecord(const PartialUpload& upload);

// Removes `upload`'s two files, whichever exist. Any thread.
void removeFiles(const PartialUpload& upload);

// Whether `name` is one of the partial uploads' hidden files, which a
// received file must never take.
bool isPartialUploadName(std::string_view name);

class PartialUploads {
public:
    static constexpr std::int64_t lifetimeMicros = 24LL * 3600 * 1'000'000;

    PartialUploads(std::size_t most, std::size_t mostPerOwner) : m_most(most), m_mostPerOwner(mostPerOwner) {}

    // Takes in the uploads recorded in `directory`; removes those past their
    // lifetime at `now`, those whose record does not read and files of
    // neither kind's pair.
    void load(const std::filesystem::path& directory, std::int64_t now);

    // The upload of `id` within its lifetime at `now`, or null; the expired
    // ones go first, files and all.
    std::shared_ptr<PartialUpload> find(std::string_view id, std::int64_t now);

    // Room for a new upload of `owner`: its oldest idle one goes when it has
    // its most; false when all owners together have theirs.
    bool makeRoom(const std::string& owner, std::int64_t now);
    void add(std::shared_ptr<PartialUpload> upload) { m_uploads[upload->id] = std::move(upload); }

    // Removes the idle uploads of `like`'s owner to the same place (folder,
    // folders, name) with the same length that hold no byte yet: a creation
    // made again because its answer was lost, whose first try would
    // otherwise hold a place and its length of room for a day.
    void removeUnstarted(const PartialUpload& like);

    // Forgets the upload and removes its files (keeps a completed one's
    // answer for a replay until its lifetime ends).
    void remove(const PartialUpload& upload);
    void complete(PartialUpload& upload, int status, std::string answer);

    // Bytes the unfinished uploads to `directory` still expect.
    std::int64_t outstanding(const std::filesystem::path& directory) const;

private:
    void expire(std::int64_t now);

    std::size_t m_most;
    std::size_t m_mostPerOwner;
    std::map<std::string, std::shared_ptr<PartialUpload>, std::less<>> m_uploads;
};

}  // namespace pelnor
