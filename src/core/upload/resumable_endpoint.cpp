/*
 * Serves the resumable upload requests. POST creates an empty upload once its name, folders,
 * sender, disk room and limits pass. Requests on /upload/<id> report it, delete it or append to
 * it. Each of them first waits in claim until no other request is at work on the upload, then
 * looks it up again because it may have ended meanwhile. receive streams the body through a
 * DiskWriter in fixed blocks, making the bytes durable every 64 MiB; on the final piece it places
 * the folders, commits the file and keeps the answer for a replay. Record and file work runs on
 * disk threads through onDisk, which get copies of the upload rather than the shared object.
 */
#include "upload/resumable_endpoint.hpp"

#include "errors.hpp"
#include "files/path_text.hpp"
#include "http/attachment.hpp"
#include "http/router.hpp"
#include "net/secure_random.hpp"
#include "net/sha256.hpp"
#include "pairing/pair_endpoint.hpp"
#include "pairing/sender_gate.hpp"
#include "text/normal_form.hpp"
#include "texts.hpp"
#include "upload/arrivals.hpp"
#include "upload/block_pool.hpp"
#include "upload/disk_writer.hpp"
#include "upload/multipart_header.hpp"
#include "upload/platform_names.hpp"
#include "upload/relative_path.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

namespace pelnor {
namespace {

// Location is this prefix plus the id. serve takes everything after the prefix as the id, so any
// extra path text fails find's id check.
constexpr std::string_view locationPrefix = "/upload/";
// Matched as a prefix, so parameters after the media type are accepted.
constexpr std::string_view partialUploadType = "application/partial-upload";
constexpr std::string_view problemType = "application/problem+json";
// Within a long body the bytes so far are made durable and counted this
// often, so that a crash or a power cut loses at most this much of it.
constexpr std::int64_t checkpointBytes = 64 * 1024 * 1024;

// A structured field's value without the blanks around it.
std::optional<std::string> fieldValue(const Exchange& exchange, std::string_view name) {
    // A field of blanks only gives an empty string rather than none; " ?1 " gives "?1".
    auto value = exchange.field(name);
    if (!value) return std::nullopt;
    const std::size_t start = value->find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    return value->substr(start, value->find_last_not_of(" \t") - start + 1);
}

// A structured Boolean ("?0", "?1"); none when absent or anything else.
std::optional<bool> booleanField(const Exchange& exchange, std::string_view name) {
    const auto value = fieldValue(exchange, name);
    if (value == "?1") return true;
    if (value == "?0") return false;
    return std::nullopt;
}

// A structured Integer that is not negative (at most 15 digits).
std::optional<std::int64_t> integerField(const Exchange& exchange, std::string_view name) {
    const auto value = fieldValue(exchange, name);
    // At most 15 digits keeps the value below 10^15, so from_chars cannot overflow an int64 and
    // its result needs no check. An empty value, a sign or any other character gives none.
    if (!value || value->empty() || value->size() > 15) return std::nullopt;
    if (!std::all_of(value->begin(), value->end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::int64_t number = 0;
    std::from_chars(value->data(), value->data() + value->size(), number);
    return number;
}

// Who may go on with an upload: a paired phone by its key (kept as its
// hash), anyone else by the address it sends from.
std::string ownerOf(const Exchange& exchange) {
    // A paired sender without the key field falls back to its address. Only a hash of the key
    // becomes the owner, and that owner is what writeRecord stores on disk.
    if (exchange.sender().paired())
        if (const auto key = exchange.field(keyField)) return "key " + sha256Hex(*key);
    return "address " + exchange.peerAddress();
}

// Every answer built here carries Upload-Complete, "?1" when complete is true.
Response answer(http::status status, std::string text, bool complete) {
    Response response{status, std::move(text)};
    response.headers.emplace_back("Upload-Complete", complete ? "?1" : "?0");
    return response;
}

// What POST /file answers a file it could not take; it ends the upload.
Response refusal(const Context& context, const std::string& failure) {
    const std::string text = std::string(texts::errorProcessingFile) + failure;
    context.log.line(text);
    return answer(http::status::internal_server_error, text, true);
}

// The title is pasted into the JSON as given. extra, when given, must be further JSON members that
// begin with a comma, as append's expected and provided offsets are.
Response problem(http::status status, std::string_view type, std::string_view title, std::string extra = {}) {
    Response response = answer(status, {}, false);
    response.contentType = std::string(problemType);
    response.body = R"({"type":"https://iana.org/assignments/http-problem-types#)" + std::string(type) +
                    R"(","title":")" + std::string(title) + "\"" + extra + "}";
    return response;
}

Response inconsistentLength() {
    return problem(http::status::bad_request, "inconsistent-upload-length", "inconsistent length values for upload");
}

// Upload-Limit gives the upload's own length as max-size and the lifetime in seconds as max-age:
// 24 hours of microseconds divided by a million is 86400.
void describeUpload(Response& response, const PartialUpload& upload) {
    response.headers.emplace_back("Upload-Offset", std::to_string(upload.offset));
    response.headers.emplace_back("Upload-Length", std::to_string(upload.length));
    response.headers.emplace_back("Upload-Limit", "max-size=" + std::to_string(upload.length) + ", max-age=" +
                                                      std::to_string(PartialUploads::lifetimeMicros / 1'000'000));
}

// Wraps a plain function as a coroutine so that co_spawn can run it on another executor; an
// exception from work leaves the coroutine.
awaitable<void> runWork(std::function<void()> work) {
    work();
    co_return;
}

// `work` on a disk thread; rethrows what it throws.
awaitable<void> onDisk(const Context& context, std::function<void()> work) {
    // Awaiting with use_awaitable rethrows in the caller what the disk thread threw. The empty
    // cancellation slot keeps a cancelled request from interrupting the disk work midway.
    auto job = runWork(std::move(work));
    co_await net::co_spawn(context.diskThreads, std::move(job),
                           net::bind_cancellation_slot(net::cancellation_slot(), net::use_awaitable));
}

// Marks an upload as at work for as long as it lives.
class AtWork {
public:
    // Sets busy and clears a stop request left from before. stop cancels this exchange's stream,
    // which claim calls to end the reads. It refers to the exchange, so the exchange must outlive
    // this object; receive keeps both in one frame.
    AtWork(PartialUpload& upload, Exchange& exchange) : m_upload(upload) {
        m_upload.busy = true;
        m_upload.stopWanted = false;
        m_upload.stop = [&exchange] { exchange.stream().cancel(); };
    }
    // Clearing busy lets a waiting claim return; clearing stop drops the reference to the
    // exchange.
    ~AtWork() {
        m_upload.busy = false;
        m_upload.stop = nullptr;
    }
    AtWork(const AtWork&) = delete;
    AtWork& operator=(const AtWork&) = delete;

private:
    PartialUpload& m_upload;
};

}  // namespace

std::shared_ptr<ResumableEndpoint> ResumableEndpoint::make(const Context& context) {
    return std::make_shared<ResumableEndpoint>(context);
}

// Uploads from an earlier run are loaded only when a download directory is set; without one,
// create refuses every upload anyway.
ResumableEndpoint::ResumableEndpoint(const Context& context)
    : m_context(context), m_uploads(context.config.maxPartialUploads, context.config.maxPartialUploadsPerSender) {
    if (!context.downloadDirectory.empty()) m_uploads.load(context.downloadDirectory, context.clock.nowMicros());
}

// Checks come in this order: the protocol fields, an empty request, a file name, folders and path
// length, the sender's admission, disk room, and the per-owner and overall limits. Only then is
// the upload added and its empty part file and record written on a disk thread. A disk failure
// there removes it again.
awaitable<Response> ResumableEndpoint::create(Exchange& exchange) {
    const auto complete = booleanField(exchange, "upload-complete");
    const auto length = integerField(exchange, "upload-length");
    // Both fields are required, and a malformed value counts as missing.
    if (!complete || !length)
        co_return answer(http::status::bad_request, std::string(texts::uploadFieldsMissing), false);
    // Created empty: the bytes come with the PATCH requests.
    if (*complete || exchange.contentLength().value_or(1) != 0)
        co_return answer(http::status::bad_request, std::string(texts::uploadCreatedEmpty), false);
    const auto disposition = exchange.field("content-disposition");
    const auto given = disposition ? dispositionFileName(*disposition) : std::nullopt;
    if (!given) co_return refusal(m_context, std::string(texts::filenameNotFound));
    // One spelling for names that read the same (see composedNormalForm).
    const std::string name = composedNormalForm(lastPathComponent(decodeUtf8Lossy(*given)));
    const std::filesystem::path& directory = m_context.downloadDirectory;
    // A file of a folder: the folders it goes to, where none of them is a file.
    std::vector<std::string> folders;
    try {
        if (directory.empty()) throw Failure(std::string(texts::uploadNoDownloadDirectory));
        // The name and folders are checked before anyone is asked about them:
        // the question shows them.
        checkFileName(name, directory);
        // Without the header, folders stays empty and the file goes straight into directory.
        if (const auto relativePath = exchange.field(relativePathField))
            folders = parseRelativePath(*relativePath, directory);
        // Refused now rather than once every byte has come.
        checkPlatformPath(placeFolders(directory, folders, false) / pathFromUtf8(name), false);
    } catch (const std::exception& e) {
        co_return refusal(m_context, describe(e));
    }

    const SenderQuestion sent{
        .kind = SenderQuestion::Kind::file, .size = *length, .fileNames = {relativeName(folders, name)}};
    // admit may wait on an answer from someone, so it is awaited. Any refusal it gives is returned
    // as it is.
    if (auto refused = co_await m_context.senders.admit(exchange, sent)) co_return *refused;
    const std::int64_t now = m_context.clock.nowMicros();
    auto upload = std::make_shared<PartialUpload>();
    upload->id = randomHex(16);
    upload->directory = directory;
    upload->name = name;
    upload->folders = std::move(folders);
    upload->length = *length;
    upload->owner = ownerOf(exchange);
    upload->touched = now;
    try {
        // Earlier creations by the same owner for the same place that hold no byte yet are dropped
        // first, so their promised length does not count against the room checked next.
        m_uploads.removeUnstarted(*upload);
        // The room needed is this length plus what unfinished uploads to the same folder still
        // expect: 5 GB new plus 3 GB outstanding needs 8 GB.
        checkRoomFor(directory, *length + m_uploads.outstanding(directory));
    } catch (const std::exception& e) {
        co_return refusal(m_context, describe(e));
    }
    // makeRoom may remove one of this owner's idle uploads to make the place.
    if (!m_uploads.makeRoom(upload->owner, now))
        co_return answer(http::status::service_unavailable, std::string(texts::tooManyPartialUploads), false);

    // Counted at once (at work, so none takes its place meanwhile).
    upload->busy = true;
    // Added while busy, so claim and expiry leave it alone until its files exist.
    m_uploads.add(upload);
    try {
        // An empty file, durable, then the record that counts it.
        // Named: GCC 12 frees a temporary handed to a coroutine inside a
        // co_await expression too early.
        std::function<void()> start = [kept = *upload] {
            // The lambda works on a copy of the upload. The empty part file is finished before the
            // record is written, so a record never names a part that is not there.
            NewFile(kept.partPath()).finish();
            writeRecord(kept);
        };
        co_await onDisk(m_context, std::move(start));
    } catch (const std::exception& e) {
        // busy is cleared first; remove then deletes whichever of the two files were made.
        upload->busy = false;
        m_uploads.remove(*upload);
        co_return refusal(m_context, describe(e));
    }
    upload->busy = false;
    Response response = answer(http::status::created, {}, false);
    response.headers.emplace_back("Location", std::string(locationPrefix) + upload->id);
    describeUpload(response, *upload);
    co_return response;
}

awaitable<Response> ResumableEndpoint::serve(Exchange& exchange) {
    const std::string_view path = exchange.path();
    if (!path.starts_with(locationPrefix)) co_return Response::notFound();
    const std::string id(path.substr(locationPrefix.size()));
    auto upload = m_uploads.find(id, m_context.clock.nowMicros());
    // Another owner gets the same not-found answer as an unknown id.
    if (!upload || upload->owner != ownerOf(exchange))
        co_return answer(http::status::not_found, std::string(texts::noSuchUpload), false);

    const std::string method = routingMethod(exchange.method());
    // PATCH goes to append, which checks its headers before it claims the upload.
    if (method == "PATCH") co_return co_await append(exchange, std::move(upload));
    if (method != "HEAD" && method != "GET" && method != "DELETE") {
        Response response = answer(http::status::method_not_allowed, "Method Not Allowed", false);
        response.headers.emplace_back("Allow", "HEAD, GET, PATCH, DELETE");
        co_return response;
    }
    // The request at work on the upload is ended first, so the reported offset is the durable one
    // once that request has kept its bytes.
    co_await claim(upload);
    if (m_uploads.find(id, m_context.clock.nowMicros()) != upload)  // ended meanwhile
        co_return answer(http::status::not_found, std::string(texts::noSuchUpload), false);
    if (method == "DELETE") {
        // Deleting a completed upload drops its replay answer; an unfinished one loses its files
        // too.
        m_uploads.remove(*upload);
        co_return Response{http::status::no_content, {}};
    }
    // Upload-Complete is "?1" once a final answer is stored.
    Response response = answer(http::status::no_content, {}, upload->finalAnswer.has_value());
    describeUpload(response, *upload);
    response.headers.emplace_back("Cache-Control", "no-store");
    co_return response;
}

// The request at work on `upload` ends (what it received is kept); returns
// once it has.
awaitable<void> ResumableEndpoint::claim(std::shared_ptr<PartialUpload> upload) {
    // Polls every 5 ms, each round asking the busy request to stop and cancelling its stream,
    // until AtWork's destructor clears busy. stopWanted also stops a request that is not reading
    // at that moment, since it checks the flag before each read. Timer errors are ignored through
    // as_tuple.
    net::steady_timer pause(m_context.executor);
    while (upload->busy) {
        upload->stopWanted = true;
        if (upload->stop) upload->stop();
        pause.expires_after(std::chrono::milliseconds(5));
        co_await pause.async_wait(net::as_tuple(net::use_awaitable));
    }
}

awaitable<Response> ResumableEndpoint::append(Exchange& exchange, std::shared_ptr<PartialUpload> upload) {
    const auto contentType = exchange.field("content-type");
    if (!contentType || !contentType->starts_with(partialUploadType))
        co_return answer(http::status::unsupported_media_type, std::string(texts::invalidContentType), false);
    // Both fields are required; Upload-Complete "?1" marks this body as the last piece.
    const auto offset = integerField(exchange, "upload-offset");
    const auto complete = booleanField(exchange, "upload-complete");
    if (!offset || !complete)
        co_return answer(http::status::bad_request, std::string(texts::uploadFieldsMissing), false);

    // Claiming first lets a new PATCH take over from a stalled earlier one instead of being
    // refused as busy.
    co_await claim(upload);
    if (m_uploads.find(upload->id, m_context.clock.nowMicros()) != upload)
        co_return answer(http::status::not_found, std::string(texts::noSuchUpload), false);
    // A body must start exactly at the durable offset. The 409 gives the expected value both in
    // the problem body and in Upload-Offset.
    if (*offset != upload->offset) {
        Response response = problem(http::status::conflict, "mismatching-upload-offset",
                                    "offset from request does not match offset of resource",
                                    ",\"expected-offset\":" + std::to_string(upload->offset) +
                                        ",\"provided-offset\":" + std::to_string(*offset));
        response.headers.emplace_back("Upload-Offset", std::to_string(upload->offset));
        co_return response;
    }
    const std::int64_t rest = upload->length - upload->offset;
    const auto announced = exchange.contentLength();
    // A replay gets here only with an offset equal to length, which receive set before complete.
    if (upload->finalAnswer) {
        // Its answer was lost on the way: the same again.
        if (announced.value_or(1) != 0) co_return inconsistentLength();
        co_return answer(static_cast<http::status>(upload->finalAnswer->first), upload->finalAnswer->second, true);
    }
    // Never past the length it announced: such an upload ends.
    if (announced && (static_cast<std::int64_t>(*announced) > rest ||
                      (*complete && *announced != static_cast<std::uint64_t>(rest)))) {
        // With 100 announced and a rest of 80 the body is too long; with Upload-Complete "?1", 80
        // must be announced exactly. A missing Content-Length passes here and is caught while
        // reading.
        m_uploads.remove(*upload);
        co_return inconsistentLength();
    }
    // The sender is checked again for each PATCH; unlike admit in create, this check is not
    // awaited.
    if (auto refused = m_context.senders.refusal(exchange.sender())) co_return *refused;
    co_return co_await receive(exchange, std::move(upload), *complete);
}

// Reads the body into the writer's blocks, making bytes durable along the way, then either commits
// the whole file or keeps what arrived and answers with the new offset. A body past the length, or
// a final body that falls short, ends the upload with inconsistentLength. A failed write or commit
// ends it through fail. An interrupted read keeps the bytes and answers 500 with Upload-Complete
// "?0".
awaitable<Response> ResumableEndpoint::receive(Exchange& exchange, std::shared_ptr<PartialUpload> upload,
                                               bool complete) {
    const Context& context = m_context;
    // Lives for the whole coroutine, so busy stays set until every return below.
    AtWork atWork(*upload, exchange);
    const std::int64_t start = upload->offset;
    const std::int64_t rest = upload->length - start;
    TransferRow row{.id = nextTransferId(),
                    .fileName = relativeName(upload->folders, upload->name),
                    .sender = exchange.peerAddress(),
                    .progress = upload->length > 0 ? 100.0 * start / upload->length : 0.0,
                    .speed = perSecond(0)};
    if (start > 0) context.log.line("Resuming " + row.fileName + " at byte " + std::to_string(start));
    context.update({.isReceivingFile = true,
                    .receivingFile = row.fileName,
                    .progress = row.progress,
                    .transferSpeed = row.speed,
                    .transfer = row});
    // The meter starts at the durable offset, so progress covers the whole file and not just this
    // request.
    TransferMeter meter(context.clock.nowMicros(), upload->length, context.config.progressInterval.count(), start);

    // May wait until enough pooled blocks are free; the grant's count sizes the writer.
    BlockPool::Grant blocks = co_await context.uploadBlocks.take(DiskWriter::mostBlocks, DiskWriter::fewestBlocks);
    const std::string sender = exchange.peerAddress();
    // What ends an upload for good: its file cannot be written.
    const auto fail = [&](const std::string& failure) {
        // Removes the upload and its files, reports the failure among the arrivals and answers
        // with Upload-Complete "?1", so the client does not resume.
        m_uploads.remove(*upload);
        Response response = announceArrivals(context, row, meter, {}, failure, sender);
        response.headers.emplace_back("Upload-Complete", "?1");
        return response;
    };
    std::optional<DiskWriter> writer;
    std::optional<std::string> failure;
    try {
        // The part file is reopened at start, the durable offset, where this body continues it.
        writer.emplace(context.executor, context.diskThreads, UploadFile(NewFile::reopen(upload->partPath(), start)),
                       start, upload->directory, upload->length, blocks.count());
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    if (failure) co_return fail(*failure);

    // What writes the record once the bytes up to its end are durable.
    const auto recordAt = [&upload](std::int64_t now) {
        // Builds the callback the writer runs once the bytes up to end are durable: it writes the
        // record of a copy with that offset and the given touched time. The copy is taken here on
        // the loop and drops stop, which refers to this exchange.
        PartialUpload kept = *upload;
        kept.stop = nullptr;
        kept.touched = now;
        return std::function<void(std::int64_t)>([kept](std::int64_t end) mutable {
            kept.offset = end;
            writeRecord(kept);
        });
    };

    // The body into the writer's blocks in turn; a full block goes to disk
    // at once, the last piece with the end.
    const auto spaces = writer->blocks();
    // block and filled give the read position in the ring of blocks; arrived counts this request's
    // bytes.
    std::size_t block = 0, filled = 0;
    std::int64_t arrived = 0;
    bool tooLong = false;
    std::exception_ptr cut;
    try {
        for (;;) {
            const std::span<char> space = spaces[block].subspan(filled);
            // Only at the start of a block does it wait for the writer to give that block back,
            // since the sink may still be using it.
            if (filled == 0) co_await writer->writable(space);
            // A claim from another request ends the loop as a cancellation, like a cut stream.
            if (upload->stopWanted) throw std::system_error(std::make_error_code(std::errc::operation_canceled));
            // One byte past the rest shows a body too long.
            const auto want = static_cast<std::size_t>(std::min<std::int64_t>(space.size(), rest - arrived + 1));
            // At most rest - arrived + 1 bytes are asked for, so a body exactly rest long is read
            // whole, and one extra byte proves it too long: with rest 10 and arrived 10, want is
            // 1, and any byte read sets tooLong.
            const std::size_t n = co_await exchange.readSome(space.first(want));
            if (n == 0) break;
            if (arrived + static_cast<std::int64_t>(n) > rest) {
                tooLong = true;
                break;
            }
            arrived += static_cast<std::int64_t>(n);
            filled += n;
            // A full block goes to the writer at once, and the block index wraps around the ring.
            if (filled == spaces[block].size()) {
                writer->take(spaces[block]);
                block = (block + 1) % spaces.size();
                filled = 0;
                // Once 64 MiB or more have arrived past the last durable offset, the writer makes
                // them durable and writes the record, and the offset it returns becomes the
                // upload's.
                if (start + arrived - upload->offset >= checkpointBytes) {
                    const std::int64_t now = context.clock.nowMicros();
                    upload->offset = co_await writer->checkpoint(recordAt(now));
                    upload->touched = now;
                }
            }
            if (auto sample = meter.sample(start + arrived, context.clock.nowMicros()))
                showProgress(context, row, *sample);
        }
    } catch (...) {
        // Any failure, a cancelled stream or a failed checkpoint alike, is kept so that the bytes
        // already read can still be made durable below.
        cut = std::current_exception();
    }
    // A body past the length ends the upload even when it is not the last piece. A final body that
    // falls short does too, unless it was cut, which is kept and can be resumed.
    if (tooLong || (complete && !cut && arrived != rest)) {
        // settle lets pending writes finish before the writer and the upload's files go.
        co_await writer->settle();
        writer.reset();
        m_uploads.remove(*upload);
        context.update({.isReceivingFile = false, .removedTransfer = row.id});
        co_return inconsistentLength();
    }
    // The partly filled block is handed over too, whichever way the request ends below.
    if (filled > 0) writer->take(spaces[block].first(filled));

    // Only a complete, uncut body is committed. The folders are made on a disk thread, where
    // missing, and the name shown comes from the path commit returns.
    if (complete && !cut) {
        std::vector<ReceivedFile> saved;
        try {
            std::filesystem::path folder;
            std::function<void()> place = [&] { folder = placeFolders(upload->directory, upload->folders, true); };
            co_await onDisk(context, std::move(place));
            const auto path = co_await writer->commit(folder / pathFromUtf8(upload->name));
            saved.push_back({.name = relativeName(upload->folders, utf8Text(path.filename())),
                             .path = path,
                             .size = upload->length});
        } catch (const std::exception& e) {
            failure = describe(e);
        }
        writer.reset();
        if (failure) co_return fail(*failure);
        // The answer is stored with the upload, so a PATCH whose answer was lost gets it again.
        // The offset is set to length so that such a replay passes append's offset test.
        Response response = announceArrivals(context, row, meter, saved, std::nullopt, sender);
        response.headers.emplace_back("Upload-Complete", "?1");
        upload->offset = upload->length;
        upload->touched = context.clock.nowMicros();
        m_uploads.complete(*upload, static_cast<int>(response.status), response.body);
        co_return response;
    }

    // The bytes so far made durable, then counted.
    const std::int64_t now = context.clock.nowMicros();
    // keep makes every byte taken durable and writes the record. The offset it returns, not start
    // plus arrived, becomes the durable offset.
    try {
        upload->offset = co_await writer->keep(recordAt(now));
        upload->touched = now;
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    // The writer is destroyed before answering, on failure too.
    writer.reset();
    if (failure) co_return fail(*failure);
    context.update({.isReceivingFile = false, .removedTransfer = row.id});
    // An interrupted body is answered with 500 and Upload-Complete "?0", so the client can ask for
    // the offset and resume.
    if (cut) co_return answer(http::status::internal_server_error, std::string(texts::uploadInterrupted), false);
    Response response = answer(http::status::no_content, {}, false);
    response.headers.emplace_back("Upload-Offset", std::to_string(upload->offset));
    co_return response;
}

}  // namespace pelnor
