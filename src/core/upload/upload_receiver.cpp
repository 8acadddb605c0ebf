#include "upload/upload_receiver.hpp"

#include "errors.hpp"
#include "files/path_text.hpp"
#include "texts.hpp"
#include "upload/disk_writer.hpp"
#include "upload/format_file_size.hpp"
#include "upload/multipart_header.hpp"
#include "upload/part_content.hpp"
#include "upload/transfer_meter.hpp"

#include <charconv>
#include <exception>
#include <memory>

namespace pelnor {
namespace {

// The header block is read in pieces of this size; the content then goes
// straight into the disk writer's blocks (see PartContent, DiskWriter): large
// reads keep the syscalls per byte low, and memory stays flat whatever the
// file size.
constexpr std::size_t headerReadSize = 64 * 1024;
// The header block's rest is part of its last read, and is fed to the content
// in one go, which a block holds.
static_assert(headerReadSize < DiskWriter::blockSize);

// A missing or unreadable length counts as 0.
std::int64_t parseContentLength(const std::optional<std::string>& header) {
    const std::string text = header.value_or("0");
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string perSecond(std::int64_t bytesPerSecond) {
    return formatFileSize(bytesPerSecond) + std::string(texts::perSecond);
}

struct ReceivedFile {
    std::string name;
    std::filesystem::path path;
    std::int64_t size = 0;
};

// The header phase, the data phase, then the file made durable under its
// name. Throws on any failure; its temporary file is gone by then.
awaitable<ReceivedFile> receiveFile(const Context& context, Exchange& exchange, TransferMeter& meter,
                                    std::int64_t contentLength) {
    const std::filesystem::path& directory = context.downloadDirectory;
    auto header = std::make_unique<HeaderScanner>(context.config.maxUploadHeaderBuffer);
    {
        const auto piece = std::make_unique_for_overwrite<char[]>(headerReadSize);
        for (bool complete = false; !complete;) {
            const std::size_t n = co_await exchange.readSome(std::span(piece.get(), headerReadSize));
            if (n == 0) throw Failure(std::string(texts::filenameNotFound));
            complete = header->append(std::string_view(piece.get(), n));
        }
    }

    if (directory.empty()) throw Failure(std::string(texts::uploadNoDownloadDirectory));
    ReceivedFile received{.name = lastPathComponent(header->fileName())};
    checkFileName(received.name, directory);
    received.path = directory / pathFromUtf8(received.name);
    // The file is at most the body long.
    DiskWriter file(context.executor, context.diskThreads, directory, contentLength);
    PartContent content(file.blocks(), header->delimiterLine(),
                        [&file](std::span<const char> piece) { file.take(piece); });
    content.feed(header->content());
    header.reset();

    std::exception_ptr failure;
    try {
        for (;;) {
            co_await file.writable(content.space());
            const std::size_t n = co_await exchange.readSome(content.space());
            if (n == 0) break;
            content.received(n);
            if (auto sample = meter.sample(content.arrived(), context.clock.nowMicros())) {
                context.update({.receivingFile = received.name,
                                .progress = sample->progress,
                                .transferSpeed = perSecond(sample->speed),
                                .maxSpeed = perSecond(sample->peakSpeed)});
            }
        }
        content.finish();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await file.settle();
        std::rethrow_exception(failure);
    }
    co_await file.commit(received.path);
    received.size = content.written();
    co_return received;
}

// Clears the transfer figures a moment after an upload, if the window is
// still there to show it.
void scheduleTransferReset(const Context& context) {
    auto timer = std::make_shared<net::steady_timer>(context.executor, context.config.transferResetDelay);
    timer->async_wait([timer, &context](const beast::error_code& ec) {
        if (ec || !context.frontend.attached()) return;
        context.update({.progress = 0.0, .transferSpeed = ""});
    });
}

}  // namespace

awaitable<Response> receiveUpload(const Context& context, Exchange& exchange) {
    const auto contentType = exchange.field("content-type");
    if (!contentType || contentType->find("multipart/form-data") == std::string::npos)
        co_return Response{http::status::bad_request, std::string(texts::invalidContentType)};
    const std::int64_t contentLength = parseContentLength(exchange.field("content-length"));
    if (contentLength < 1) co_return Response{http::status::bad_request, std::string(texts::invalidContentLength)};

    context.update({.isReceivingFile = true, .receivingFile = "", .progress = 0.0, .transferSpeed = perSecond(0)});
    TransferMeter meter(context.clock.nowMicros(), contentLength, context.config.progressInterval.count());

    std::optional<ReceivedFile> received;
    std::string failure;
    try {
        received = co_await receiveFile(context, exchange, meter, contentLength);
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    if (!received) {
        context.update({.isReceivingFile = false, .progress = 0.0, .transferSpeed = ""});
        const std::string text = std::string(texts::errorProcessingFile) + failure;
        context.log.line(text);
        co_return Response{http::status::internal_server_error, text};
    }

    const std::string size = formatFileSize(received->size);
    FileInfo info{.path = utf8Text(received->path),
                  .size = size,
                  .speed = formatFileSize(meter.averageSpeed(received->size, context.clock.nowMicros())),
                  .maxSpeed = formatFileSize(meter.peakSpeed())};
    context.update({.isReceivingFile = false,
                    .progress = 100.0,
                    .appendedMessage = std::string(texts::receivedFile) + received->name + " (" + size + ")",
                    .storedFile = std::pair{received->name, std::move(info)},
                    .sender = exchange.peerAddress()});
    scheduleTransferReset(context);
    co_return Response::ok(std::string(texts::fileReceivedSuccessfully));
}

}  // namespace pelnor
