// The running instance's channel for later launches: requests and their
// answers, a window-less run, a peer that says nothing, and (on Linux) a
// socket and folder for this user alone.

#include "instance_channel.hpp"
#include "desktop/login_codes.hpp"
#include "instance_channel_transport.hpp"
#include "recording_frontend.hpp"
#include "running_service.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace pelnor::test {
namespace {

using namespace std::chrono_literals;

TEST(InstanceChannel, AnswersEachRequestWithOneLine) {
    TempDir dir;
    CapturingLog log;
    std::atomic<int> shown = 0, links = 0;
    const std::string pastTheBound(100, 's');
    struct Case {
        const char* name;
        ChannelAnswers answers;
        std::string_view request;
        std::optional<std::string> answer;
    } cases[] = {
        {"a link",
         {.loginLink = [&] { return std::optional<std::string>("link " + std::to_string(++links)); }},
         channelRequests::loginLink,
         "link 1"},
        {"no link to give", {.loginLink = [] { return std::optional<std::string>(); }}, channelRequests::loginLink, ""},
        {"the window comes forward", {.show = [&] { ++shown; }}, channelRequests::show, "yes"},
        {"no window to show", {}, channelRequests::show, "no"},
        {"an unknown request", {.show = [&] { ++shown; }}, "shutdown", ""},
        {"a request past the bound", {.show = [&] { ++shown; }}, pastTheBound, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceChannel channel(dir.path(), c.answers, log.log());
        ASSERT_TRUE(channel.listening());
        EXPECT_EQ(askRunningInstance(dir.path(), c.request), c.answer);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(links, 1);
}

TEST(InstanceChannel, NobodyListeningIsNoAnswer) {
    TempDir dir;
    EXPECT_EQ(askRunningInstance(dir.path(), channelRequests::show), std::nullopt);
}

// A peer that connects and says nothing is dropped after a while; the next
// one is answered.
TEST(InstanceChannel, ASilentPeerHoldsTheChannelOnlyBriefly) {
    TempDir dir;
    CapturingLog log;
    const InstanceChannel channel(dir.path(), {.show = [] {}}, log.log());
    net::io_context ioc;
    const ChannelStream silent = connectChannel(ioc.get_executor(), dir.path());
    EXPECT_EQ(askRunningInstance(dir.path(), channelRequests::show), "yes");
}

// The service's link, through the channel as a later launch asks for it.
TEST(InstanceChannel, CarriesTheServicesLoginLink) {
    TempDir dir;
    RunningService running;
    const InstanceChannel channel(dir.path(), {.loginLink = [&] { return running.service().loginLink(); }},
                                  running.log.log());
    const std::optional<std::string> link = askRunningInstance(dir.path(), channelRequests::loginLink);
    ASSERT_TRUE(link);
    const auto code = codeOfLoginLink(*link);
    ASSERT_TRUE(code) << *link;
    EXPECT_TRUE(running.service().loginCodes().redeem(*code));
}

#ifndef _WIN32
TEST(InstanceChannel, TheSocketIsTheUsersAlone) {
    TempDir dir;
    CapturingLog log;
    const InstanceChannel channel(dir.path(), {}, log.log());
    EXPECT_EQ(std::filesystem::status(dir.path() / "instance.socket").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
#endif

}  // namespace
}  // namespace pelnor::test
