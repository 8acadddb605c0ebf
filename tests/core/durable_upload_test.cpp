// Uploads on the file systems a Downloads directory lives on: straight to the
// device where the file system has direct I/O (ext4), through the page cache
// where it has not (tmpfs); the same bytes either way, nothing of the file
// left in the page cache, and a failure leaves neither a temporary nor a
// target. Real mounts (root), real sockets.

#include "files/new_file.hpp"
#include "http_client.hpp"
#include "running_service.hpp"
#include "test_files.hpp"
#include "upload/disk_writer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

// Every pwrite of this program passes here. While `directWritesAllowed` is
// not negative, the writes on O_DIRECT descriptors after that many fail with
// EINVAL: a file system that states an alignment and then refuses direct
// I/O, which none of those a test can mount here does.
namespace {
std::atomic<int> directWritesAllowed{-1};
std::atomic<int> directWritesRefused{0};
}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    if (directWritesAllowed.load() >= 0 && (::fcntl(fd, F_GETFL) & O_DIRECT) != 0 &&
        directWritesAllowed.fetch_sub(1) <= 0) {
        ++directWritesRefused;
        errno = EINVAL;
        return -1;
    }
    return ::syscall(SYS_pwrite64, fd, buffer, size, offset);
}

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;

const Headers multipart = {{"Content-Type", "multipart/form-data; boundary=XYZ"}};

// Pages of the file in the page cache.
std::size_t cachedPages(const std::filesystem::path& path) {
    const auto size = std::filesystem::file_size(path);
    if (size == 0) return 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    ::mincore(map, size, resident.data());
    ::munmap(map, size);
    return static_cast<std::size_t>(std::count_if(resident.begin(), resident.end(), [](auto r) { return r & 1; }));
}

// A fresh file system of its own, mounted for the test's life.
class Disk {
public:
    Disk(const std::string& type, int mib) : m_mount(m_dir.path() / "mnt") {
        std::filesystem::create_directory(m_mount);
        const std::string size = std::to_string(mib) + "M";
        if (type == "tmpfs") {
            m_mounted = ::mount("pelnor-test", m_mount.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
        } else {
            const std::string image = m_dir.path() / "disk.img";
            const std::string make = "truncate -s " + size + " " + image + " && mkfs." + type + " -q -F " + image +
                                     " >/dev/null 2>&1 && mount -o loop " + image + " " + m_mount.string() +
                                     " 2>/dev/null";
            m_mounted = std::system(make.c_str()) == 0;
        }
    }
    ~Disk() {
        if (m_mounted && ::umount(m_mount.c_str()) != 0) ::umount2(m_mount.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_mount; }

private:
    TempDir m_dir;
    std::filesystem::path m_mount;
    bool m_mounted = false;
};

std::size_t alignmentOn(const std::filesystem::path& directory) { return NewFile(directory / "probe").alignment(); }

// Sizes around the direct granule and the writer's blocks, and one that
// wraps round every block with an odd tail.
std::vector<std::size_t> sizesAround(std::size_t alignment) {
    const std::size_t block = DiskWriter::blockSize;
    return {0,
            1,
            alignment - 1,
            alignment,
            alignment + 1,
            block - 1,
            block,
            block + 1,
            (DiskWriter::mostBlocks + 1) * block + alignment + 3};
}

TEST(DurableUpload, EverySizeArrivesByteForByteWithNothingLeftInThePageCache) {
    struct Case {
        const char* fileSystem;
        bool direct;       // straight to the device, or through the page cache
        bool cachedAfter;  // tmpfs is the page cache
    } cases[] = {{"ext4", true, false}, {"tmpfs", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSystem);
        Disk disk(c.fileSystem, 64);
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount " << c.fileSystem << " (needs root)";
        const std::size_t alignment = alignmentOn(disk.path());
        EXPECT_EQ(alignment > 1, c.direct) << alignment;
        RunningService::Options options;
        options.config.downloadDirectory = disk.path();
        RunningService running(options);
        for (const std::size_t size : sizesAround(std::max<std::size_t>(alignment, 512))) {
            SCOPED_TRACE(size);
            const std::string content = randomBytes(size, static_cast<unsigned>(size));
            const HttpReply reply = httpRequest(running.port(), "POST", "/file", partBody("f.bin", content), multipart);
            ASSERT_EQ(reply.status, 200) << reply.body;
            const auto saved = disk.path() / "f.bin";
            if (!c.cachedAfter) {
                EXPECT_EQ(cachedPages(saved), 0u);
            }
            EXPECT_TRUE(readFile(saved) == content);
            EXPECT_THAT(namesIn(disk.path()), ElementsAre("f.bin"));  // no temporary, nothing else
            std::filesystem::remove(saved);                           // the next size takes the name again
        }
    }
}

// Direct writes refused with EINVAL, at the first write or in the middle of
// the file: the rest goes through the page cache, and the file is exact.
TEST(DurableUpload, DirectWritesRefusedMidwayFallBackToThePageCache) {
    Disk disk("ext4", 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount ext4 (needs root)";
    ASSERT_GT(alignmentOn(disk.path()), 1u);
    RunningService::Options options;
    options.config.downloadDirectory = disk.path();
    RunningService running(options);
    const std::string content = randomBytes((DiskWriter::mostBlocks + 2) * DiskWriter::blockSize + 4099, 7);
    for (const int allowed : {0, 2}) {
        SCOPED_TRACE(allowed);
        directWritesRefused = 0;
        directWritesAllowed = allowed;
        const HttpReply reply = httpRequest(running.port(), "POST", "/file", partBody("f.bin", content), multipart);
        directWritesAllowed = -1;
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_GE(directWritesRefused.load(), 1);
        EXPECT_TRUE(readFile(disk.path() / "f.bin") == content);
        EXPECT_THAT(namesIn(disk.path()), ElementsAre("f.bin"));
    }
}

// A raw upload on its own connection, sent in pieces.
class Sender {
public:
    Sender(std::uint16_t port, std::int64_t contentLength) : m_socket(m_ioc) {
        m_socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        send(
            "POST /file HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=XYZ\r\n"
            "Content-Length: " +
            std::to_string(contentLength) + "\r\n\r\n");
    }
    void send(std::string_view bytes) {
        beast::error_code ec;  // a server that answered early may have closed
        net::write(m_socket, net::buffer(bytes), ec);
    }
    HttpReply reply() {
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(m_socket, buffer, response);
        return {static_cast<int>(response.result_int()), response.body(), {}};
    }

private:
    net::io_context m_ioc;
    tcp::socket m_socket;
};

// Free bytes of the file system of `path`.
std::int64_t freeOn(const std::filesystem::path& path) {
    return static_cast<std::int64_t>(std::filesystem::space(path).available);
}

// Direct writes that run out of room, and cached ones: two uploads that each
// fit but not together. The failure is reported, the earlier file stays, and
// the space is free again.
TEST(DurableUpload, AFullFileSystemLeavesNeitherTemporaryNorTarget) {
    for (const char* fileSystem : {"ext4", "tmpfs"}) {
        SCOPED_TRACE(fileSystem);
        Disk disk(fileSystem, 16);
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount " << fileSystem << " (needs root)";
        RunningService::Options options;
        options.config.downloadDirectory = disk.path();
        RunningService running(options);
        std::ofstream(disk.path() / "big.bin") << "earlier";
        const std::int64_t freeBefore = freeOn(disk.path());
        const std::string content = randomBytes(10 << 20, 7), body = partBody("big.bin", content);
        Sender first(running.port(), std::ssize(body)), second(running.port(), std::ssize(body));
        const std::size_t half = body.size() / 2;
        for (Sender* sender : {&first, &second}) sender->send(std::string_view(body).substr(0, half));
        for (Sender* sender : {&first, &second}) sender->send(std::string_view(body).substr(half));
        int failed = 0;
        for (Sender* sender : {&first, &second}) {
            const HttpReply reply = sender->reply();
            if (reply.status == 200) continue;
            ++failed;
            EXPECT_EQ(reply.status, 500);
            EXPECT_EQ(reply.body, "Error processing file: No space left on device");
        }
        ASSERT_GE(failed, 1);
        // Whatever failed gave its space back: what is taken is the file that arrived, if one did.
        EXPECT_EQ(readFile(disk.path() / "big.bin"), "earlier");
        if (failed == 2) {
            EXPECT_THAT(namesIn(disk.path()), ElementsAre("big.bin"));
        } else {
            EXPECT_THAT(namesIn(disk.path()), ElementsAre("big (1).bin", "big.bin"));
            EXPECT_TRUE(readFile(disk.path() / "big (1).bin") == content);
        }
        EXPECT_NEAR(static_cast<double>(freeOn(disk.path())),
                    static_cast<double>(freeBefore - (failed == 2 ? 0 : std::ssize(content))), 256 * 1024);
    }
}

// An announced length holds nothing: more than the disk has free is refused
// before anything is read; a length that fits sets room aside only a step
// ahead of what arrived, so a sender that trickles never keeps the disk from
// others.
TEST(DurableUpload, AnAnnouncedLengthHoldsNoMoreThanAStepBeyondWhatArrived) {
    Disk disk("ext4", 256);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount ext4 (needs root)";
    RunningService::Options options;
    options.config.downloadDirectory = disk.path();
    RunningService running(options);
    const std::int64_t empty = freeOn(disk.path());

    Sender huge(running.port(), 10'000'000'000'000);
    huge.send("--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"huge.bin\"\r\n\r\n" +
              std::string(100 * 1024, 'h'));
    const HttpReply refused = huge.reply();
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.body, "Error processing file: No space left on device");
    EXPECT_EQ(freeOn(disk.path()), empty);

    // Most of the disk announced; a few MiB sent, then silence.
    const std::int64_t announced = empty * 4 / 5;
    Sender trickle(running.port(), announced);
    const std::string arrived =
        "--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"slow.bin\"\r\n\r\n" +
        std::string(5 << 20, 's');
    trickle.send(arrived);
    std::int64_t held = 0;
    for (int i = 0; i < 200 && held < (4 << 20); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        held = empty - freeOn(disk.path());
    }
    EXPECT_GE(held, 4 << 20);  // the blocks that arrived are on their way
    EXPECT_LE(held, std::ssize(arrived) + DiskWriter::reserveStep + (2 << 20)) << "held " << held;

    // Meanwhile another phone sends a file of more than what is left beside
    // the announced length.
    const std::string other(empty - announced + (20 << 20), 'o');
    ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody("other.bin", other), multipart).status, 200);
    EXPECT_EQ(std::filesystem::file_size(disk.path() / "other.bin"), other.size());
}

// The writer's own rules, without a network: pieces written side by side
// from several threads, an unaligned tail, room reserved beyond the end, and
// appends in unaligned memory (as call histories write) give the exact file.
TEST(DurableUpload, PiecesFromSeveralThreadsAndAnUnalignedTailMakeTheExactFile) {
    Disk disk("ext4", 64);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount ext4 (needs root)";
    const std::size_t piece = 1 << 20;
    const std::string content = randomBytes(8 * piece + 777, 9);
    std::unique_ptr<char[], void (*)(char*)> aligned(
        static_cast<char*>(::operator new[](content.size(), std::align_val_t(4096))),
        [](char* p) { ::operator delete[](p, std::align_val_t(4096)); });
    std::memcpy(aligned.get(), content.data(), content.size());
    {
        NewFile file(disk.path() / "threads.part");
        ASSERT_GT(file.alignment(), 1u);
        file.reserve(static_cast<std::int64_t>(content.size() + 5 * piece));
        std::vector<std::thread> writers;
        for (std::size_t at = 0; at < content.size(); at += piece) {
            writers.emplace_back([&, at] {
                file.writeAt(static_cast<std::int64_t>(at),
                             std::span<const char>(aligned.get() + at, std::min(piece, content.size() - at)));
            });
        }
        for (auto& writer : writers) writer.join();
        file.finish(disk.path() / "threads.bin");
    }
    EXPECT_EQ(cachedPages(disk.path() / "threads.bin"), 0u);
    EXPECT_TRUE(readFile(disk.path() / "threads.bin") == content);

    {
        NewFile file(disk.path() / "appended.json");
        file.write(std::span<const char>(content.data() + 1, 5000));
        file.write(std::span<const char>(content.data() + 5001, 3 * piece));
        file.finish();
    }
    EXPECT_TRUE(readFile(disk.path() / "appended.json") == content.substr(1, 5000 + 3 * piece));
    EXPECT_THAT(namesIn(disk.path()), ElementsAre("appended.json", "threads.bin"));
}

}  // namespace
}  // namespace pelnor::test
