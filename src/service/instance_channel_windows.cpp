#include "instance_channel_transport.hpp"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace pelnor {
namespace {

std::system_error lastError(const char* what) {
    return std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// The pipe's name: one per instance folder, and so per user.
std::wstring pipeName(const std::filesystem::path& directory) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a of the folder's name
    for (const wchar_t c : directory.wstring()) hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    wchar_t name[64];
    std::swprintf(name, 64, L"\\\\.\\pipe\\pelnor-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// This process's user (TOKEN_USER, whose SID points into the same buffer).
class User {
public:
    User() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) throw lastError("OpenProcessToken");
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_buffer.resize(size);
        const BOOL ok = ::GetTokenInformation(token, TokenUser, m_buffer.data(), size, &size);
        ::CloseHandle(token);
        if (!ok) throw lastError("GetTokenInformation");
    }
    PSID sid() const { return reinterpret_cast<const TOKEN_USER*>(m_buffer.data())->User.Sid; }

private:
    std::vector<std::byte> m_buffer;
};

// A security descriptor that lets this user alone open the pipe, and names
// the user its owner (an elevated process would make the Administrators
// group the owner otherwise), which a client checks.
class UserOnly {
public:
    UserOnly() {
        wchar_t* sid = nullptr;
        if (!::ConvertSidToStringSidW(User().sid(), &sid)) throw lastError("ConvertSidToStringSid");
        const std::wstring sddl = L"O:" + std::wstring(sid) + L"D:P(A;;GA;;;" + std::wstring(sid) + L")";
        ::LocalFree(sid);
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &m_descriptor,
                                                                    nullptr))
            throw lastError("ConvertStringSecurityDescriptorToSecurityDescriptor");
        m_attributes = {sizeof(SECURITY_ATTRIBUTES), m_descriptor, FALSE};
    }
    ~UserOnly() { ::LocalFree(m_descriptor); }
    UserOnly(const UserOnly&) = delete;
    UserOnly& operator=(const UserOnly&) = delete;
    SECURITY_ATTRIBUTES* attributes() { return &m_attributes; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

// ConnectNamedPipe as an Asio operation on the pipe's completion port.
awaitable<void> waitForClient(ChannelStream& pipe) {
    co_await net::async_initiate<decltype(net::use_awaitable), void(boost::system::error_code, std::size_t)>(
        [&pipe](auto handler) {
            net::windows::overlapped_ptr overlapped(pipe.get_executor(), std::move(handler));
            const BOOL ok = ::ConnectNamedPipe(pipe.native_handle(), overlapped.get());
            const DWORD error = ::GetLastError();
            if (ok || error == ERROR_IO_PENDING) {
                overlapped.release();  // its completion comes through the port
            } else if (error == ERROR_PIPE_CONNECTED) {
                overlapped.complete({}, 0);  // a client came between creation and this call
            } else {
                overlapped.complete(
                    boost::system::error_code(static_cast<int>(error), boost::system::system_category()), 0);
            }
        },
        net::use_awaitable);
}

}  // namespace

struct ChannelListener::State {
    State(net::any_io_executor executor, std::wstring name) : executor(std::move(executor)), name(std::move(name)) {}

    net::any_io_executor executor;
    std::wstring name;
    UserOnly security;
    std::optional<ChannelStream> waiting;  // the instance a client connects to next

    // The first instance must be the first of its name: a pipe that another
    // user made under this name is no channel of ours.
    void createInstance(bool first) {
        const HANDLE pipe = ::CreateNamedPipeW(
            name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, PIPE_UNLIMITED_INSTANCES,
            4096, 4096, 0, security.attributes());
        if (pipe == INVALID_HANDLE_VALUE) throw lastError("CreateNamedPipe");
        waiting.emplace(executor, pipe);
    }
};

ChannelListener::ChannelListener(const net::any_io_executor& executor, const std::filesystem::path& directory)
    : m(std::make_unique<State>(executor, pipeName(directory))) {
    m->createInstance(true);
}

ChannelListener::~ChannelListener() = default;

awaitable<ChannelStream> ChannelListener::accept() {
    co_await waitForClient(*m->waiting);
    ChannelStream connected = std::move(*m->waiting);
    // The next instance is made while this one is open, so the name never lapses.
    m->createInstance(false);
    co_return connected;
}

ChannelStream connectChannel(const net::any_io_executor& executor, const std::filesystem::path& directory) {
    const std::wstring name = pipeName(directory);
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 20 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_PIPE_BUSY) throw lastError("CreateFile");
        if (pipe == INVALID_HANDLE_VALUE) ::WaitNamedPipeW(name.c_str(), 100);  // every instance is serving
    }
    if (pipe == INVALID_HANDLE_VALUE) throw lastError("CreateFile");
    ChannelStream stream(executor, pipe);
    // Only a pipe this user made answers for this user's Pelnor.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = ::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                           nullptr, &descriptor);
    const bool ours = status == ERROR_SUCCESS && ::EqualSid(owner, User().sid());
    if (descriptor) ::LocalFree(descriptor);
    if (!ours) throw std::system_error(std::make_error_code(std::errc::permission_denied), "another user's pipe");
    return stream;
}

}  // namespace pelnor
