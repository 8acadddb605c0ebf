#pragma once

#include <filesystem>
#include <optional>
#include <thread>

namespace pelnor {

class InstanceLock;
class Log;
class Service;

// What a launch asks for the desktop page: `--print-login-link` prints a
// fresh login link on standard output, `--open` opens one in the default
// browser. Both ask the running instance; when none runs, `--open` starts
// one (as a plain launch would) that opens the page once it is up, and
// `--print-login-link` starts nothing and fails.
enum class PageRequest { none, printLink, open };

// The page request among a launch's arguments; of the two, the last wins.
PageRequest pageRequestIn(int argc, char** argv);

// A launch's page request before anything starts. With another instance
// holding the lock, asks it for a link (over its channel, beside the lock in
// `directory`), prints or opens it, and returns the exit status: 0, or 1
// with the reason on standard error. Also 1 for `--print-login-link` when
// none runs. Nullopt when the launch goes on: no page request, or `--open`
// by the lock's new holder.
std::optional<int> handOverPageRequest(const InstanceLock& instance, const std::filesystem::path& directory,
                                       PageRequest request);

// `--open` of a launch that started the service: opens the page in the
// browser once the service can make a login link, on a thread of its own
// (it ends when the service stops, and the destructor waits for it).
class PageOpener {
public:
    PageOpener(Service& service, const Log& log);
    ~PageOpener();
    PageOpener(const PageOpener&) = delete;
    PageOpener& operator=(const PageOpener&) = delete;

private:
    std::thread m_thread;
};

// Runs the service without a window until a stop request (see
// StopRequests); 1 when another Pelnor of this user runs already. Answers
// later launches over the instance channel, and takes `page` as above.
int runHeadless(PageRequest page = PageRequest::none);

}  // namespace pelnor
