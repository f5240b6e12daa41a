// Our analytics client: every design event is kept for the state dump and in a durable queue
// beside the settings store; when a collector address is set, a thread of its own posts the
// queue to it in batches and deletes what the collector accepted.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Status.h"
#include "engine/services/AnalyticsClient.h"

namespace hound {

class Log;

struct AnalyticsRecord {
    std::string event;
    double realTime = 0;  // seconds on the engine's real clock when the game sent it
};

// Why `url` cannot be a collector: only https, or http to this machine's loopback address
// (127.0.0.1, [::1] or localhost), with a host. None for an acceptable address.
std::optional<std::string> collectorAddressError(std::string_view url);

// How the sender waits after a failed post: `firstRetrySeconds`, doubling to `maxRetrySeconds`.
struct AnalyticsSending {
    double firstRetrySeconds = 1;
    double maxRetrySeconds = 60;
    int batchSize = 50;
    long timeoutSeconds = 10;
};

// What is guaranteed: an event is in the queue file, durably against a kill of the game, when
// `designEvent` returns, and leaves it only after the collector answered its batch with 2xx.
// A kill between that answer and the deletion sends the batch again on the next run: delivery
// is at least once, and each event carries an id that stays the same on every attempt
// ("<install id>-<sequence>"), by which the collector drops what it already has.
//
// A batch is one POST of {"install": ID, "events": [{"id", "name", "realTime"}]} as JSON.
// Main thread only, apart from the sender's own thread.
class CollectorAnalyticsClient final : public AnalyticsClient {
public:
    explicit CollectorAnalyticsClient(std::function<double()> realTime, AnalyticsSending sending = {});
    ~CollectorAnalyticsClient() override;
    CollectorAnalyticsClient(const CollectorAnalyticsClient&) = delete;
    CollectorAnalyticsClient& operator=(const CollectorAnalyticsClient&) = delete;

    // Opens, or creates, the queue in `dir`. Without it events are only kept for the dump.
    // Failed, naming the file, when it cannot be opened.
    Status openQueue(const std::filesystem::path& dir, Log& log);

    // Starts the sender when `collectorUrl` is set (an address checked by the caller); a
    // client already sending keeps its collector.
    void initialize(std::string_view collectorUrl) override;
    void designEvent(std::string_view eventName) override;

    // Valid until the client is destroyed; in the order they were sent.
    const std::vector<AnalyticsRecord>& events() const { return events_; }
    int initializeCount() const { return initializeCount_; }
    // Events in the queue file, not yet accepted by a collector.
    int queued() const;

    struct Queue;
    struct Sender;

private:
    std::function<double()> realTime_;
    AnalyticsSending sending_;
    std::vector<AnalyticsRecord> events_;
    int initializeCount_ = 0;
    std::unique_ptr<Queue> queue_;
    std::unique_ptr<Sender> sender_;
};

}  // namespace hound
