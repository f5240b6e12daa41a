// The analytics client against a collector on 127.0.0.1 that the test runs itself: events are
// kept for the dump and in a durable queue, posted in batches, kept while the collector is down
// or failing, and deleted only once it accepted them.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/platform/Log.h"
#include "engine/services/CollectorAnalyticsClient.h"
#include "support/TestSupport.h"

namespace hound {
namespace {

using ::testing::ElementsAre;
using nlohmann::json;

// A collector of one connection at a time: reads a POST, keeps its body, answers `status`
// (0: holds the connection without an answer, as a collector that hangs does).
class Collector {
public:
    // Binds to the loopback address alone. With port 0 the system picks a free port. Listening has
    // begun before the constructor returns, so a client may connect at once: its connection waits
    // in the backlog until serve() accepts it.
    explicit Collector(int status, int port = 0) : status_(status) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        // Lets a later collector bind a port that an earlier one has just given up, even while old
        // connections on it linger.
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0)
            throw std::runtime_error("the collector cannot listen");
        // With port 0 the number is known only after bind(), so it is read back here for url() and
        // port().
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started last, because serve() uses listener_ from its first step.
        thread_ = std::thread([this] { serve(); });
    }
    // The flag is set first, so a thread that holds a hanging connection leaves its wait. The
    // shutdown wakes a thread blocked in accept(), which then returns an error and ends serve().
    // Without these two steps the join could wait forever.
    ~Collector() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    int port() const { return port_; }
    // Counts from the next request that is read to its end; a request already past that point
    // keeps the status it took.
    void answer(int status) { status_ = status; }
    // The events of every batch received, accepted or not.
    std::vector<json> received() {
        // Returns a copy made under the lock, so the test can walk through it while the server
        // thread goes on appending.
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::string> acceptedIds() {
        std::lock_guard lock(mutex_);
        return accepted_;
    }

private:
    void serve() {
        while (!stopping_) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char buffer[4096];
            // npos means that the header is not complete yet. No request is that long, so the loop
            // reads on until the real length is known.
            std::size_t need = std::string::npos;
            for (ssize_t n; (n = read(connection, buffer, sizeof buffer)) > 0;) {
                request.append(buffer, static_cast<std::size_t>(n));
                const std::size_t end = request.find("\r\n\r\n");
                if (end != std::string::npos && need == std::string::npos) {
                    const std::size_t at = request.find("Content-Length: ");
                    // 16 is the length of "Content-Length: " and 4 that of the blank line's
                    // "\r\n\r\n". With the header ending at offset 100 and a body of 50 bytes,
                    // need becomes 154.
                    need = end + 4 + std::stoul(request.substr(at + 16));
                }
                if (request.size() >= need) break;
            }
            // Taken once for each request, so that what is recorded as accepted and what is
            // replied agree even if the test calls answer() in between.
            const int status = status_;
            // A peer that closes before its header is complete leaves nothing to record.
            if (need != std::string::npos) {
                const json batch = json::parse(request.substr(request.find("\r\n\r\n") + 4));
                std::lock_guard lock(mutex_);
                received_.push_back(batch);
                if (status >= 200 && status < 300)
                    for (const json& e : batch["events"]) accepted_.push_back(e["id"]);
            }
            // Holds the connection open until the destructor sets stopping_; the batch is already
            // in received_ by then, so a test can see what was sent.
            if (status == 0) {
                while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                // The zero length tells the client that the answer ends with the header.
                const std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 0\r\n\r\n";
                (void)!write(connection, reply.data(), reply.size());
            }
            close(connection);
        }
    }

    // Atomic because the test thread changes it while the server thread reads it.
    std::atomic<int> status_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    // Guards received_ and accepted_, which the server thread fills and the test thread copies.
    std::mutex mutex_;
    std::vector<json> received_;
    std::vector<std::string> accepted_;
    std::thread thread_;
};

// Quick retries, so that a test sees several tries in a moment.
constexpr AnalyticsSending kQuick{0.02, 0.1, 50, 5};

// Polls `done` about every 5 ms and returns true as soon as it holds, false once the time is up.
// The condition is tried before the clock, so one that already holds succeeds at once.
template <class Condition>
bool within(double seconds, Condition done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> names(const json& batch) {
    std::vector<std::string> out;
    for (const json& e : batch["events"]) out.push_back(e["name"]);
    return out;
}

TEST(Analytics, keeps_each_design_event_with_the_real_time_it_was_sent_also_before_initialising) {
    double now = 0.5;
    // The clock is read through a reference, so the test moves the time by assigning to `now`.
    CollectorAnalyticsClient analytics([&now] { return now; });
    analytics.designEvent("GameLauched_MenuOnce");
    now = 12.25;
    analytics.initialize("");
    analytics.designEvent("Level_Started_3");
    EXPECT_EQ(analytics.initializeCount(), 1);
    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[0].event, "GameLauched_MenuOnce");
    EXPECT_EQ(analytics.events()[0].realTime, 0.5);
    EXPECT_EQ(analytics.events()[1].event, "Level_Started_3");
    EXPECT_EQ(analytics.events()[1].realTime, 12.25);
}

TEST(Analytics, events_go_to_the_collector_in_batches_and_leave_the_queue_once_accepted) {
    test::TempDir dir;
    Log log;
    Collector collector(200);
    CollectorAnalyticsClient analytics([] { return 1.0; }, kQuick);
    ASSERT_TRUE(analytics.openQueue(dir.path(), log).ok());
    // Recorded before the client has an address to post to, so it has to wait in the queue for
    // initialize().
    analytics.designEvent("GameLauched_MenuOnce");
    analytics.initialize(collector.url());
    analytics.designEvent("Level_Started_1");
    // Both conditions are needed: an empty queue alone would not show that the two events reached
    // the collector.
    ASSERT_TRUE(within(5, [&] { return analytics.queued() == 0 && collector.acceptedIds().size() == 2; }));
    std::vector<std::string> sent;
    for (const json& batch : collector.received())
        for (const std::string& name : names(batch)) sent.push_back(name);
    EXPECT_THAT(sent, ElementsAre("GameLauched_MenuOnce", "Level_Started_1"));
    const std::vector<std::string> ids = collector.acceptedIds();
    EXPECT_NE(ids[0], ids[1]);
    // An event id starts with the batch's install value, followed by a dash: an id "abc-2" belongs
    // to install "abc".
    EXPECT_EQ(collector.received()[0]["install"], ids[0].substr(0, ids[0].find('-')));
}

TEST(Analytics, a_collector_that_is_down_or_fails_keeps_the_events_queued_until_it_accepts_them) {
    // Here 0 means that nothing listens on the port, so connections are refused. It is not passed
    // on as the collector's hanging status.
    for (int failing : {0 /* down */, 500}) {
        SCOPED_TRACE(failing);
        test::TempDir dir;
        Log log;
        std::optional<Collector> collector;
        int port;
        {
            // Borrows a free port and gives it up at the end of the block, so the test knows an
            // address where nobody listens but a collector can start later.
            Collector probe(200);
            port = probe.port();
        }
        if (failing) collector.emplace(failing, port);
        CollectorAnalyticsClient analytics([] { return 0.0; }, kQuick);
        ASSERT_TRUE(analytics.openQueue(dir.path(), log).ok());
        analytics.initialize("http://127.0.0.1:" + std::to_string(port) + "/events");
        analytics.designEvent("Level_Failed4");
        analytics.designEvent("Level_Cleared4");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several tries
        EXPECT_EQ(analytics.queued(), 2);
        // received() holds refused batches too, which makes the retries visible.
        if (failing) {
            EXPECT_GE(collector->received().size(), 2u) << "it tried again";
        }
        // In the "down" case the collector appears now, on the port the client has been trying all
        // along. In the other case the same collector just changes its answer.
        if (!collector) collector.emplace(200, port);
        collector->answer(200);
        ASSERT_TRUE(within(5, [&] { return analytics.queued() == 0; }));
        EXPECT_EQ(collector->acceptedIds().size(), 2u) << "each accepted once";
    }
}

TEST(Analytics, events_of_a_game_stopped_mid_send_are_sent_by_the_next_run_with_the_same_ids) {
    test::TempDir dir;
    Log log;
    std::vector<std::string> heldIds;
    {
        // Declared before the client and so destroyed after it: the client has to shut down while
        // its post is still unanswered.
        Collector hanging(0);
        CollectorAnalyticsClient analytics([] { return 0.0; }, kQuick);
        ASSERT_TRUE(analytics.openQueue(dir.path(), log).ok());
        analytics.designEvent("Level_Started_2");
        analytics.designEvent("Unlocked_Dog2");
        // Both events are queued before the address is given, so the first batch is expected to
        // carry the two together.
        analytics.initialize(hanging.url());
        ASSERT_TRUE(within(5, [&] { return !hanging.received().empty(); }));
        const json held = hanging.received()[0];
        for (const json& e : held["events"]) heldIds.push_back(e["id"]);
        // The game ends while its post hangs: nothing was accepted, nothing leaves the queue.
    }
    Collector collector(200);
    CollectorAnalyticsClient next([] { return 0.0; }, kQuick);
    ASSERT_TRUE(next.openQueue(dir.path(), log).ok());
    EXPECT_EQ(next.queued(), 2);
    next.initialize(collector.url());
    ASSERT_TRUE(within(5, [&] { return next.queued() == 0; }));
    // The second client can know these ids only from the queue in `dir`. Keeping them lets a
    // collector recognise an event that is sent twice.
    EXPECT_EQ(collector.acceptedIds(), heldIds);
    const std::set<std::string> unique(heldIds.begin(), heldIds.end());
    EXPECT_EQ(unique.size(), 2u);
}

TEST(Analytics, a_collector_is_an_https_address_or_plain_http_to_this_machine_only) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The refused cases include a host name that merely begins with the loopback address, and a
    // URL with that address before an "@", where it is a user name and the real host follows.
    // Comparing the start of the text would let both through.
    for (Case c : {Case{"https://collect.hound.example/v1", true}, Case{"http://127.0.0.1:8080/e", true},
                   Case{"http://localhost/e", true}, Case{"http://[::1]:9/e", true},
                   Case{"http://collect.hound.example/e", false}, Case{"http://127.0.0.1.evil.example/", false},
                   Case{"http://127.0.0.1@evil.example/", false}, Case{"ftp://127.0.0.1/", false},
                   Case{"https://", false}, Case{"https://a b/", false}}) {
        EXPECT_EQ(!collectorAddressError(c.url).has_value(), c.ok) << c.url;
    }
}

}  // namespace
}  // namespace hound
