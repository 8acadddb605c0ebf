#include "phone/call_history.hpp"

#include "errors.hpp"
#include "files/new_file.hpp"
#include "http/failure_answer.hpp"
#include "phone/json_document.hpp"
#include "phone/json_within_budget.hpp"
#include "text/charset.hpp"
#include "texts.hpp"

#include <nlohmann/json.hpp>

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

// Writes `content` to a new file named for the time `micros`, durably. A
// name that exists already is never replaced: the next free microsecond's
// name is taken instead. A failed write leaves no file behind. Returns the
// name written.
std::string writeNewFile(const fs::path& directory, std::int64_t micros, std::string_view content) {
    for (int clash = 0;; ++clash, ++micros) {
        const std::string name = fileNameAt(micros);
        std::optional<NewFile> file;
        try {
            file.emplace(directory / name);
        } catch (const std::system_error& e) {
            if (e.code() == std::errc::file_exists && clash < maxNameClashes) continue;
            throw;
        }
        file->write(content);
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

awaitable<Response> receive(const Context& context, const fs::path& directory, Exchange& exchange) {
    const ServiceConfig& config = context.config;
    std::string body = co_await exchange.readBody(config.maxJsonBody);
    const std::size_t received = body.size();
    // A real call log is a few levels deep, and its layout a small multiple
    // of its body; a small but deeply nested body would otherwise lay out
    // to gigabytes. Nothing else runs until the file is written, so the
    // document may take what the body budget has left. The body goes once
    // read: the document keeps what it needs, and the layout can be large.
    const JsonDocument document = parseWithinBudget(
        context.bodyBudget, decodeBody(std::move(body), exchange.field("content-type")), config.maxJsonDepth);
    const JsonValue root = document.root();
    if (!root.is(JsonKind::Object))
        throw Failure(std::string(texts::callHistoryNotAnObject) + std::string(describeKind(root.kind())));

    const std::string content = root.layout(config.maxLayoutGrowth * received);
    const std::string fileName = writeNewFile(directory, context.clock.nowMicros(), content);

    // Counted only for the window: a "calls" without a length fails only
    // while attached, after the file was written.
    if (context.frontend.attached())
        context.frontend.callHistorySaved({.fileName = fileName, .calls = callsLength(root)});
    co_return Response::ok(acknowledgement(fileName));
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
