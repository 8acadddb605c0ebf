// Memory taken while a JSON body is read, as the call-history and file-offer
// handlers read it: the body, its decoding, the document. For documents of
// several shapes, the peak of the bytes held (counted at operator new and
// delete) is set against the body's size, and against a plain JSON tree read
// from the same text in the same run.
//
// Then a call history 13 levels deep (numbers, the attack on its layout),
// saved to a file as the call-history handler saves it: its size counted and
// its layout written piece by piece; against the layout held whole.
//
// Prints one figure line per shape (tab-separated: figure, value, unit,
// baseline, ratio) for bench/run's table, a readable report on stderr.
// Usage: json_bench [MiB per document, default 32] [MiB of the history, default 64]

#include "files/new_file.hpp"
#include "phone/json_document.hpp"
#include "text/charset.hpp"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void* take(std::size_t size) {
    void* memory = std::malloc(size + sizeof(std::max_align_t));
    if (!memory) throw std::bad_alloc();
    *static_cast<std::size_t*>(memory) = size;
    const std::size_t now = held += size;
    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return static_cast<char*>(memory) + sizeof(std::max_align_t);
}

void give(void* pointer) {
    if (!pointer) return;
    void* memory = static_cast<char*>(pointer) - sizeof(std::max_align_t);
    held -= *static_cast<std::size_t*>(memory);
    std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return take(size); }
void* operator new[](std::size_t size) { return take(size); }
void operator delete(void* pointer) noexcept { give(pointer); }
void operator delete[](void* pointer) noexcept { give(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { give(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { give(pointer); }

namespace {

// Peak bytes held while `read` runs, over what was held before.
std::size_t peakOf(const std::function<void()>& read) {
    const std::size_t before = held;
    peak = before;
    read();
    return peak - before;
}

// A document of about `size` bytes: `open`, `item` repeated with commas, `close`.
std::string repeated(std::size_t size, const std::string& open, const std::function<std::string(std::size_t)>& item,
                     const std::string& close) {
    std::string text = open;
    for (std::size_t i = 0; text.size() < size; ++i) {
        if (i > 0) text += ',';
        text += item(i);
    }
    return text + close;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t size = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 32) << 20;
    struct Shape {
        const char* name;
        std::string text;
    } shapes[] = {
        {"array of ones", repeated(
                              size, "{\"calls\":[", [](std::size_t) { return "1"; }, "]}")},
        {"call log", repeated(
                         size, "{\"calls\":[",
                         [](std::size_t i) {
                             return R"({"number":"+4915112345)" + std::to_string(i % 1000) +
                                    R"(","name":"Anna Beispiel","date":1734270000000,"duration":)" +
                                    std::to_string(i % 600) + R"(,"type":2,"new":true})";
                         },
                         "]}")},
        {"many keys", repeated(
                          size, "{", [](std::size_t i) { return "\"" + std::to_string(i) + "\":0"; }, "}")},
        {"empty arrays", repeated(
                             size, "{\"calls\":[", [](std::size_t) { return "[]"; }, "]}")},
        {"literals", repeated(
                         size, "{\"calls\":[", [](std::size_t i) { return i % 2 ? "null" : "true"; }, "]}")},
        {"short strings", repeated(
                              size, "{\"calls\":[", [](std::size_t) { return "\"\""; }, "]}")},
        {"reals", repeated(
                      size, "{\"calls\":[", [](std::size_t i) { return std::to_string(i % 10) + "e9"; }, "]}")},
    };
    for (const Shape& shape : shapes) {
        const double body = static_cast<double>(shape.text.size());
        const std::size_t document = peakOf([&] {
            std::string received = shape.text;  // as the handler holds it
            const pelnor::JsonDocument parsed =
                pelnor::JsonDocument::parse(pelnor::decodeBody(std::move(received), {}));
            (void)parsed;
        });
        const std::size_t tree = peakOf([&] {
            std::string received = shape.text;
            const nlohmann::json parsed = nlohmann::json::parse(received);
            (void)parsed;
        });
        std::fprintf(stderr, "json: %-14s %6.1f MiB body: document %5.2f x body, plain tree %6.2f x body\n", shape.name,
                     body / (1 << 20), document / body, tree / body);
        std::printf("json: %s, peak while read\t%.2f\tx body\t%.2f x body (plain tree)\t%.3f\n", shape.name,
                    document / body, tree / body, static_cast<double>(document) / static_cast<double>(tree));
    }

    const std::size_t historySize = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 64) << 20;
    std::string history = "{\"calls\":" + std::string(12, '[') + "1";
    while (history.size() + 13 < historySize) history += ",1";
    history += std::string(12, ']') + "}";
    const auto file = std::filesystem::temp_directory_path() / ("json_bench_" + std::to_string(::getpid()) + ".json");
    std::size_t laidOut = 0;
    const std::size_t saved = peakOf([&] {
        std::string received = history;
        const pelnor::JsonDocument parsed = pelnor::JsonDocument::parse(pelnor::decodeBody(std::move(received), {}));
        laidOut = parsed.root().layoutSize();
        pelnor::NewFile out(file);
        pelnor::JsonLayout layout(parsed.root());
        for (std::string_view piece = layout.next(); !piece.empty(); piece = layout.next()) out.write(piece);
        out.finish();
    });
    std::filesystem::remove(file);
    const std::size_t whole = peakOf([&] {
        std::string received = history;
        const pelnor::JsonDocument parsed = pelnor::JsonDocument::parse(pelnor::decodeBody(std::move(received), {}));
        const std::string layout = parsed.root().layout();
        (void)layout;
    });
    const double body = static_cast<double>(history.size());
    std::fprintf(stderr,
                 "json: history 13 deep %6.1f MiB body, %6.1f MiB laid out: saved %5.2f x body, whole %6.2f x body\n",
                 body / (1 << 20), static_cast<double>(laidOut) / (1 << 20), saved / body, whole / body);
    std::printf("json: call history 13 deep, peak while saved\t%.2f\tx body\t%.2f x body (laid out whole)\t%.3f\n",
                saved / body, whole / body, static_cast<double>(saved) / static_cast<double>(whole));
}
