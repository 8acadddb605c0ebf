#include "upload/upload_receiver.hpp"

#include "errors.hpp"
#include "files/path_text.hpp"
#include "pairing/sender_gate.hpp"
#include "text/normal_form.hpp"
#include "texts.hpp"
#include "upload/arrivals.hpp"
#include "upload/block_pool.hpp"
#include "upload/disk_writer.hpp"
#include "upload/multipart_header.hpp"
#include "upload/part_content.hpp"
#include "upload/transfer_meter.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <vector>

namespace pelnor {
namespace {

// The header block is read in pieces of this size; the content then goes
// straight into the disk writer's blocks (see PartContent, DiskWriter): large
// reads keep the syscalls per byte low, and memory stays flat whatever the
// file size.
constexpr std::size_t headerReadSize = 64 * 1024;

// A missing or unreadable length counts as 0.
std::int64_t parseContentLength(const std::optional<std::string>& header) {
    const std::string text = header.value_or("0");
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Reads into the content until it has ended; the body ending first is a
// failed part (finish() throws).
template <class BeforeRead>
awaitable<void> readContent(Exchange& exchange, PartContent& content, BeforeRead beforeRead) {
    while (!content.ended()) {
        co_await beforeRead(content.space());
        const std::size_t n = co_await exchange.readSome(content.space());
        if (n == 0) break;
        content.received(n);
    }
    content.finish();
}

// Bytes read already (a header block's rest) into the content, as reads
// would bring them; returns those past its end, if it ended.
std::string feedAll(PartContent& content, std::string_view bytes) {
    while (!bytes.empty() && !content.ended()) {
        const std::size_t n = std::min(bytes.size(), content.space().size());
        content.feed(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    return content.ended() ? std::string(content.rest()) + std::string(bytes) : std::string();
}

// The bytes of a part that carries no file: read and dropped, in two small
// buffers that the content goes round. Returns what was read past its end.
awaitable<std::string> skipPart(Exchange& exchange, std::string_view delimiterLine, std::string_view already) {
    static constexpr std::size_t bufferSize = 64 * 1024;
    const auto memory = std::make_unique_for_overwrite<char[]>(2 * bufferSize);
    const std::span<char> buffers[] = {{memory.get(), bufferSize}, {memory.get() + bufferSize, bufferSize}};
    PartContent content(buffers, delimiterLine, [](std::span<const char>) {});
    std::string rest = feedAll(content, already);
    if (content.ended()) co_return rest;
    co_await readContent(exchange, content, [](std::span<char>) -> awaitable<void> { co_return; });
    co_return std::string(content.rest());
}

// A part's header block, after the bytes `rest` read already; null when the
// body ends first. What it keeps is held in `held`, against the memory
// requests share.
awaitable<std::unique_ptr<HeaderScanner>> readPartHeader(Exchange& exchange, std::unique_ptr<HeaderScanner> header,
                                                         std::string_view rest, MemoryBudget::Share& held) {
    if (header->append(rest)) co_return header;
    const auto piece = std::make_unique_for_overwrite<char[]>(headerReadSize);
    for (;;) {
        if (!held.resize(header->kept() + headerReadSize)) throw OverMemoryBudget();
        const std::size_t n = co_await exchange.readSome(std::span(piece.get(), headerReadSize));
        if (n == 0) co_return nullptr;
        if (header->append(std::string_view(piece.get(), n))) co_return header;
    }
}

// A file whose content has arrived whole, not yet durable under its name:
// that waits until what follows it is known (see receiveFiles).
struct ArrivedFile {
    ArrivedFile(BlockPool::Grant blocks, DiskWriter writer, ReceivedFile received)
        : blocks(std::move(blocks)), writer(std::move(writer)), received(std::move(received)) {}

    BlockPool::Grant blocks;  // given back once the writer is gone
    DiskWriter writer;
    ReceivedFile received;
};

// The content of a part that carries a file name, straight into the disk
// writer's blocks. `rest` is what was read past its end. Throws on any
// failure; the temporary file is gone by then.
awaitable<std::unique_ptr<ArrivedFile>> receiveContent(const Context& context, Exchange& exchange, TransferMeter& meter,
                                                       TransferRow& row, std::unique_ptr<HeaderScanner> header,
                                                       MemoryBudget::Share& held, std::int64_t earlierParts,
                                                       std::int64_t contentLength, std::string& rest) {
    const std::filesystem::path& directory = context.downloadDirectory;
    if (directory.empty()) throw Failure(std::string(texts::uploadNoDownloadDirectory));
    // One spelling for names that read the same (see composedNormalForm).
    ReceivedFile received{.name = composedNormalForm(lastPathComponent(*header->fileName()))};
    checkFileName(received.name, directory);
    received.path = directory / pathFromUtf8(received.name);
    BlockPool::Grant blocks = co_await context.uploadBlocks.take(DiskWriter::mostBlocks, DiskWriter::fewestBlocks);
    const std::size_t count = blocks.count();
    // The file is at most the body long.
    auto file = std::make_unique<ArrivedFile>(
        std::move(blocks), DiskWriter(context.executor, context.diskThreads, directory, contentLength, count),
        std::move(received));
    DiskWriter& writer = file->writer;
    PartContent content(writer.blocks(), header->delimiterLine(),
                        [&writer](std::span<const char> piece) { writer.take(piece); });
    rest = feedAll(content, header->content());
    const bool endedInHeaderRead = content.ended();
    header.reset();
    held.resize(0);

    std::exception_ptr failure;
    try {
        co_await readContent(exchange, content, [&](std::span<char> space) -> awaitable<void> {
            co_await writer.writable(space);
            if (auto sample = meter.sample(earlierParts + content.arrived(), context.clock.nowMicros())) {
                row.fileName = file->received.name;
                showProgress(context, row, *sample);
            }
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await writer.settle();
        std::rethrow_exception(failure);
    }
    if (!endedInHeaderRead) rest = content.rest();
    file->received.size = content.written();
    co_return file;
}

// One upload's parts in turn, until the closing delimiter or the body's end:
// each part's header block, then its content, saved as a file when the part
// carries a file name and dropped when not. A file is made durable under its
// name once what follows it is known: the next part's header block, or the
// body's end (read whole first, as a single file's always was), so a body
// cut short after the last file's content saves nothing of it. `saved`
// lists the files made durable. Throws on the first failure, keeping the
// files before it; the temporary file of the part that failed is gone by
// then.
awaitable<void> receiveFiles(const Context& context, Exchange& exchange, TransferMeter& meter, TransferRow& row,
                             std::int64_t contentLength, std::string delimiterLine, std::vector<ReceivedFile>& saved) {
    checkRoomFor(context.downloadDirectory, contentLength);
    const std::size_t limit = context.config.maxUploadHeaderBuffer;
    std::string rest;               // read past the previous part's end
    std::int64_t earlierParts = 0;  // bytes of the parts before, for progress
    std::unique_ptr<ArrivedFile> arrived;
    const auto keep = [&]() -> awaitable<void> {
        // The name may have been taken meanwhile: the file says where it went.
        arrived->received.path = co_await arrived->writer.commit(arrived->received.path);
        arrived->received.name = utf8Text(arrived->received.path.filename());
        earlierParts += arrived->received.size;
        saved.push_back(std::move(arrived->received));
        arrived.reset();
    };
    std::exception_ptr failure;
    try {
        for (bool first = true;; first = false) {
            MemoryBudget::Share held(context.bodyBudget, exchange.peerAddress());
            // Named: GCC 12 frees a temporary handed to a coroutine inside a
            // co_await expression too early.
            auto scanner = std::make_unique<HeaderScanner>(first ? HeaderScanner::first(limit, delimiterLine)
                                                                 : HeaderScanner::following(limit, delimiterLine));
            auto header = co_await readPartHeader(exchange, std::move(scanner), rest, held);
            if (!header || header->closing()) break;
            if (arrived) co_await keep();
            delimiterLine = header->delimiterLine();
            if (!header->fileName()) {
                rest = co_await skipPart(exchange, delimiterLine, header->content());
                continue;
            }
            arrived = co_await receiveContent(context, exchange, meter, row, std::move(header), held, earlierParts,
                                              contentLength, rest);
        }
        // The epilogue, if any, is read and dropped.
        char epilogue[4096];
        while (co_await exchange.readSome(std::span(epilogue)) > 0) {
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (arrived) co_await arrived->writer.settle();
        std::rethrow_exception(failure);
    }
    if (arrived) co_await keep();
    if (saved.empty()) throw Failure(std::string(texts::filenameNotFound));
}

}  // namespace

awaitable<Response> receiveUpload(const Context& context, Exchange& exchange) {
    const std::int64_t announced = parseContentLength(exchange.field("content-length"));
    // A question names the size before the body is read, not yet the name.
    const SenderQuestion sent{.kind = SenderQuestion::Kind::file, .size = std::max<std::int64_t>(announced, 0)};
    if (auto refused = co_await context.senders.admit(exchange, sent)) co_return *refused;
    const auto contentType = exchange.field("content-type");
    if (!contentType || contentType->find("multipart/form-data") == std::string::npos)
        co_return Response{http::status::bad_request, std::string(texts::invalidContentType)};
    const std::int64_t contentLength = announced;
    if (contentLength < 1) co_return Response{http::status::bad_request, std::string(texts::invalidContentLength)};

    TransferRow row{.id = nextTransferId(), .sender = exchange.peerAddress(), .speed = perSecond(0)};
    context.update(
        {.isReceivingFile = true, .receivingFile = "", .progress = 0.0, .transferSpeed = row.speed, .transfer = row});
    TransferMeter meter(context.clock.nowMicros(), contentLength, context.config.progressInterval.count());

    std::vector<ReceivedFile> saved;
    std::optional<std::string> failure;
    try {
        co_await receiveFiles(context, exchange, meter, row, contentLength, delimiterOf(*contentType), saved);
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    co_return announceArrivals(context, row, meter, saved, failure, exchange.peerAddress());
}

}  // namespace pelnor
