#include "phone/call_history.hpp"

#include "errors.hpp"
#include "files/new_file.hpp"
#include "http/failure_answer.hpp"
#include "pairing/sender_gate.hpp"
#include "phone/json_document.hpp"
#include "phone/json_within_budget.hpp"
#include "text/charset.hpp"
#include "texts.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace pelnor {
namespace {

namespace fs = std::filesystem;

// A directory where every name of the next microseconds is taken is not
// searched further.
constexpr int maxNameClashes = 10000;

[[noreturn]] void throwErrno() { throw std::system_error(errno, std::generic_category()); }

// The local time in ISO 8601 extended form with ":" turned into "-":
// 2024-05-01T14-03-22.123456, or 2024-05-01T14-03-22.123 when the
// microseconds within the millisecond are zero.
std::string localTimestamp(std::int64_t micros) {
    std::int64_t seconds = micros / 1'000'000;
    std::int64_t fraction = micros % 1'000'000;
    if (fraction < 0) {
        fraction += 1'000'000;
        --seconds;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local)) throwErrno();
    char text[64];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d-%02d-%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(fraction / 1000));
    if (fraction % 1000 != 0)
        length += std::snprintf(text + length, sizeof text - length, "%03d", static_cast<int>(fraction % 1000));
    return std::string(text, length);
}

std::string fileNameAt(std::int64_t micros) {
    return std::string(texts::callHistoryFilePrefix) + localTimestamp(micros) + ".json";
}

// Writes the layout of `root` to a new file named for the time `micros`,
// durably, piece by piece. A name that exists already is never replaced: the
// next free microsecond's name is taken instead. A failed write leaves no
// file behind. Returns the name written.
std::string writeNewFile(const fs::path& directory, std::int64_t micros, const JsonValue& root) {
    for (int clash = 0;; ++clash, ++micros) {
        const std::string name = fileNameAt(micros);
        std::optional<NewFile> file;
        try {
            file.emplace(directory / name);
        } catch (const std::system_error& e) {
            if (e.code() == std::errc::file_exists && clash < maxNameClashes) continue;
            throw;
        }
        JsonLayout layout(root);
        for (std::string_view piece = layout.next(); !piece.empty(); piece = layout.next()) file->write(piece);
        file->finish();
        return name;
    }
}

// The number shown in the message bar: elements of an array, members of an
// object, UTF-16 code units of a string, 0 when absent or null.
std::size_t callsLength(const JsonValue& document) {
    const std::optional<JsonValue> calls = document.member("calls");
    if (!calls) return 0;
    switch (calls->kind()) {
    case JsonKind::Null: return 0;
    case JsonKind::Array:
    case JsonKind::Object: return calls->size();
    case JsonKind::String: return utf16Length(calls->text());
    default: throw Failure(std::string(texts::callsWithoutLength) + std::string(describeKind(calls->kind())));
    }
}

std::string acknowledgement(const std::string& fileName) {
    nlohmann::ordered_json answer;
    answer["status"] = "success";
    answer["message"] = texts::callHistorySaved;
    answer["filename"] = fileName;
    return answer.dump();
}

// A document refused as the sender's fault: too deep, or laid out too large.
bool isRefusedDocument(const std::exception& failure) {
    return dynamic_cast<const JsonTooDeep*>(&failure) || dynamic_cast<const JsonLayoutTooLarge*>(&failure);
}

// The jobs below run on the disk threads: each owns what it works on (its
// arguments live in its own frame), and touches nothing of the loop's.

// The body decoded and read into a document within `memoryLimit` bytes. The
// body goes once read: the document keeps what it needs.
awaitable<JsonDocument> readDocument(std::string body, std::optional<std::string> contentType, std::size_t depthLimit,
                                     std::size_t memoryLimit) {
    co_return parseWithin(memoryLimit, decodeBody(std::move(body), contentType), depthLimit);
}

struct Saved {
    std::string fileName;
    std::size_t calls = 0;
};

// The document laid out in a new file, if its layout stays within
// `layoutLimit` bytes (counted first, so that a document refused leaves no
// file); then its calls counted when `counting`, which may fail after the
// file was written.
awaitable<Saved> saveDocument(JsonDocument document, fs::path directory, std::int64_t micros, std::size_t layoutLimit,
                              bool counting) {
    const JsonValue root = document.root();
    root.layoutSize(layoutLimit);
    Saved saved{writeNewFile(directory, micros, root)};
    if (counting) saved.calls = callsLength(root);
    co_return saved;
}

// Runs `job` on the disk threads and waits for its result. Not cancellable:
// a job cannot stop halfway, and a cancellation would be delivered on the
// disk thread while the job runs.
template <class T>
awaitable<T> onDisk(const Context& context, awaitable<T> job) {
    co_return co_await net::co_spawn(context.diskThreads, std::move(job),
                                     net::bind_cancellation_slot(net::cancellation_slot(), net::use_awaitable));
}

awaitable<Response> receive(const Context& context, const fs::path& directory, Exchange& exchange) {
    const SenderQuestion sent{.kind = SenderQuestion::Kind::callHistory};
    if (auto refused = co_await context.senders.admit(exchange, sent)) co_return *refused;
    const ServiceConfig& config = context.config;
    std::string body = co_await exchange.readBody(config.maxJsonBody);
    // A real call log is a few levels deep, and its layout a small multiple
    // of its body; a small but deeply nested body would otherwise lay out
    // to gigabytes.
    const std::size_t layoutLimit = std::min(config.maxLayoutGrowth * body.size(), config.maxLayoutSize);
    // Reading a large body and writing its layout take seconds: both run on
    // the disk threads, and the document is charged to the body budget
    // meanwhile, as much as reading may take, then what it holds.
    MemoryBudget::Share held(context.bodyBudget);
    held.resize(readingAllowance(context.bodyBudget, body.size()));
    auto read = readDocument(std::move(body), exchange.field("content-type"), config.maxJsonDepth, held.size());
    JsonDocument document = co_await onDisk(context, std::move(read));
    held.resize(document.memory());
    const JsonKind kind = document.root().kind();
    if (kind != JsonKind::Object)
        throw Failure(std::string(texts::callHistoryNotAnObject) + std::string(describeKind(kind)));

    // Counted only for the window: a "calls" without a length fails only
    // while attached, after the file was written.
    const bool counting = context.frontend.attached();
    auto save = saveDocument(std::move(document), directory, context.clock.nowMicros(), layoutLimit, counting);
    const Saved saved = co_await onDisk(context, std::move(save));
    if (counting && context.frontend.attached())
        context.frontend.callHistorySaved({.fileName = saved.fileName, .calls = saved.calls});
    co_return Response::ok(acknowledgement(saved.fileName));
}

}  // namespace

Router call_history_handler(const Context& context, std::filesystem::path downloadDirectory) {
    Router router;
    router.post("/call_history", [&context, directory = std::move(downloadDirectory)](Exchange& exchange) {
        return answerFailures(std::string(texts::errorProcessingCallHistory), context.log,
                              receive(context, directory, exchange), isRefusedDocument);
    });
    return router;
}

}  // namespace pelnor
