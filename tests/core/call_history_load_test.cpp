// POST /call_history with documents whose layout is many times their body:
// the layout goes to disk piece by piece, off the event loop. The memory the
// test process holds is counted at operator new and delete, the service's
// and the client's alike.

#include "http_client.hpp"
#include "running_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <new>
#include <thread>
#include <vector>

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

namespace pelnor::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t MiB = 1024 * 1024;

// {"calls":[[...[1,1,...,1]...]]}, 13 levels deep and about `size` bytes:
// each "1," of it lays out to 29 bytes, 14.5 times its size.
std::string swellingHistory(std::size_t size) {
    constexpr std::size_t depth = 13;
    std::string body = "{\"calls\":" + std::string(depth - 1, '[') + "1";
    body.reserve(size + depth);
    while (body.size() + depth < size) body += ",1";
    return body + std::string(depth - 1, ']') + "}";
}

std::vector<fs::path> callHistories(const fs::path& directory) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().starts_with("call_history_")) found.push_back(entry.path());
    return found;
}

TEST(CallHistoryLoad, ALayoutManyTimesItsBodyIsNeverHeldWhole) {
    RunningService running;
    const std::string body = swellingHistory(4 * MiB);  // laid out to 58 MiB

    const std::size_t before = held;
    peak = before;
    const HttpReply reply = httpRequest(running.port(), "POST", "/call_history", body);
    const std::size_t taken = peak - before;

    ASSERT_EQ(reply.status, 200) << reply.body;
    // Each of the ones on a line of its own, 26 blanks in; 371 bytes of
    // brackets and the key around them.
    const std::size_t ones = (body.size() - 33) / 2;
    const auto saved = callHistories(running.downloadDirectory());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(fs::file_size(saved[0]), 29 * ones + 371);
    // The request as the client sends it, the body as the service reads it,
    // the document (a tape about the body's size), a piece of the layout.
    EXPECT_LT(taken, 4 * body.size() + 4 * MiB) << taken / MiB << " MiB";
}

TEST(CallHistoryLoad, ATextSentWhileALargeHistoryIsWrittenIsAnsweredFirst) {
    RunningService running;
    const std::string body = swellingHistory(8 * MiB);  // laid out to 116 MiB

    std::atomic<bool> historyAnswered = false;
    auto history = std::async(std::launch::async, [&] {
        const HttpReply reply = httpRequest(running.port(), "POST", "/call_history", body);
        historyAnswered = true;
        return reply;
    });
    // The file exists from the first piece of the layout to the last.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (callHistories(running.downloadDirectory()).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const HttpReply text = httpRequest(running.port(), "POST", "/message", "meanwhile");
    EXPECT_FALSE(historyAnswered) << "the text waited for the history";
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(history.get().status, 200);
}

}  // namespace
}  // namespace pelnor::test
