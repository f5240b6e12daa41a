/*
 * Keeps analytics events in memory and in an SQLite queue, and posts that queue to an HTTP
 * collector from a background thread. openQueue has to come before initialize, because the sender
 * takes its file path and install id from the queue. From then on designEvent commits a row and
 * pokes the sender, which reads batches through a second connection. Apart from the file, the two
 * threads communicate through two flags and a condition variable in Sender.
 */
#include "engine/services/CollectorAnalyticsClient.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/store/SqliteFile.h"

namespace hound {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileName = "analytics.sqlite";
// "HANA".
const SqliteFile::Schema kSchema{
    0x48414E41, 1,
    "CREATE TABLE install (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL) STRICT; "
    "CREATE TABLE events (seq INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, realTime REAL NOT NULL) STRICT"};

// Two 64-bit draws, each padded to 16 hex digits, fill 32 characters plus the terminator. Having
// only hex digits, the id can stand between SQL quotes unescaped in openQueue.
std::string randomInstallId() {
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> bits;
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(bits(device)),
                  static_cast<unsigned long long>(bits(device)));
    return text;
}

}  // namespace

std::optional<std::string> collectorAddressError(std::string_view url) {
    const auto hostOf = [](std::string_view rest) { return rest.substr(0, rest.find_first_of("/?#")); };
    const bool plain = std::ranges::all_of(url, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte < 0x7f && c != '\\' && c != '@';
    });
    if (!plain) return "\"" + std::string(url) + "\" holds a character a collector address may not";
    if (url.starts_with("https://") && !hostOf(url.substr(8)).empty()) return std::nullopt;
    if (url.starts_with("http://")) {
        std::string_view host = hostOf(url.substr(7));
        // The port is cut at the last colon, so "[::1]:8080" becomes "[::1]". A host ending in "]"
        // has no port, and its colons belong to the address.
        if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos && !host.ends_with("]"))
            host = host.substr(0, colon);
        if (host == "127.0.0.1" || host == "localhost" || host == "[::1]") return std::nullopt;
        return "\"" + std::string(url) + "\" is plain http to another machine: only https, or http to 127.0.0.1";
    }
    return "\"" + std::string(url) + "\" is no https address";
}

// The queue file as the main thread writes it.
struct CollectorAnalyticsClient::Queue {
    fs::path file;
    SqliteFile db;
    SqliteFile::Statement insert, count;
    std::string installId;
};

// The thread that posts the queue: its own connection to the file, woken by each new event.
struct CollectorAnalyticsClient::Sender {
    Sender(fs::path queueFile, std::string collector, std::string install, AnalyticsSending how)
        : file(std::move(queueFile)), url(std::move(collector)), installId(std::move(install)), sending(how) {
        thread = std::thread([this] { run(); });
    }
    ~Sender() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex, so the change cannot fall between the sender's test of the flag
            // and its sleep, where the notify would be lost.
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    void poke() {
        {
            std::lock_guard lock(mutex);
            poked = true;
        }
        wake.notify_one();
    }

    void run() {
        std::string error;
        std::optional<SqliteFile> db = SqliteFile::connect(file, false, error);
        if (!db) return;
        SqliteFile::Statement select = db->prepare("SELECT seq, name, realTime FROM events ORDER BY seq LIMIT ?1");
        // Rows the main thread adds during a post get a higher seq than the batch's last, because
        // AUTOINCREMENT only counts up, so this range leaves them queued.
        SqliteFile::Statement erase = db->prepare("DELETE FROM events WHERE seq <= ?1");
        CURL* curl = curl_easy_init();
        double retry = 0;  // seconds to wait before the next try; 0 while the collector answers
        for (;;) {
            {
                std::unique_lock lock(mutex);
                // During a retry delay only stopping ends the wait early; a new event does not
                // shorten it.
                if (retry > 0)
                    wake.wait_for(lock, std::chrono::duration<double>(retry), [&] { return stopping.load(); });
                else
                    wake.wait(lock, [&] { return stopping.load() || poked; });
                if (stopping) break;
                // Cleared before the queue is read: an event that arrives during the pass sets it
                // again and causes another look.
                poked = false;
            }
            // Send until the queue is empty or the collector fails.
            for (;;) {
                // With a batch size of 50, 120 events go out as 50, 50 and 20, and a fourth, empty
                // read ends the pass.
                nlohmann::json events = nlohmann::json::array();
                std::int64_t last = 0;
                sqlite3_bind_int(select.get(), 1, sending.batchSize);
                while (sqlite3_step(select.get()) == SQLITE_ROW) {
                    last = sqlite3_column_int64(select.get(), 0);
                    events.push_back({{"id", installId + "-" + std::to_string(last)},
                                      {"name", reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1))},
                                      {"realTime", sqlite3_column_double(select.get(), 2)}});
                }
                sqlite3_reset(select.get());
                if (events.empty()) {
                    retry = 0;
                    break;
                }
                if (!post(curl, nlohmann::json{{"install", installId}, {"events", events}}.dump())) {
                    // With the default settings, repeated failures wait 1, 2, 4, 8, 16, 32 and
                    // then 60 seconds, as 64 is capped.
                    retry = retry == 0 ? sending.firstRetrySeconds : std::min(retry * 2, sending.maxRetrySeconds);
                    break;
                }
                // Accepted: only now do the events leave the queue.
                sqlite3_bind_int64(erase.get(), 1, last);
                sqlite3_step(erase.get());
                sqlite3_reset(erase.get());
                retry = 0;
                // Leaves the remaining batches in the file for the next run, so that a long queue
                // does not hold up the destructor's join.
                if (stopping.load()) break;
            }
        }
        curl_easy_cleanup(curl);
    }

    // True when the collector accepted the batch (a 2xx answer).
    bool post(CURL* curl, const std::string& body) {
        curl_easy_reset(curl);
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // curl keeps only the pointer, so body must live until the transfer ends. The option also
        // makes the request a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, sending.timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
        // Leaving the game stops a post that hangs.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                         +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
                             // Non-zero aborts the transfer, so post returns false and the batch
                             // stays queued.
                             return static_cast<Sender*>(self)->stopping.load() ? 1 : 0;
                         });
        const CURLcode rc = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        return rc == CURLE_OK && status >= 200 && status < 300;
    }

    const fs::path file;
    const std::string url;
    const std::string installId;
    const AnalyticsSending sending;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stopping{false};  // written under mutex, read also by the transfer
    // Starts true so that events left by an earlier run are sent without waiting for a new one.
    bool poked = true;                  // guarded by mutex: look at the queue at once
    std::thread thread;
};

CollectorAnalyticsClient::CollectorAnalyticsClient(std::function<double()> realTime, AnalyticsSending sending)
    : realTime_(std::move(realTime)), sending_(sending) {}

// Defined here, where Queue and Sender are complete types. sender_ is declared after queue_, so
// its thread is joined before the queue closes.
CollectorAnalyticsClient::~CollectorAnalyticsClient() = default;

Status CollectorAnalyticsClient::openQueue(const fs::path& dir, Log& log) {
    std::string error;
    // A kill of the game loses nothing committed in WAL mode at NORMAL; a power cut may lose
    // the last events, which analytics can bear.
    std::optional<SqliteFile> db = SqliteFile::open(dir / kFileName, kSchema, false, log, error);
    if (!db) return Status::failed(error);
    auto queue = std::make_unique<Queue>(Queue{dir / kFileName, std::move(*db), {}, {}, {}});
    SqliteFile::Statement select = queue->db.prepare("SELECT name FROM install WHERE id = 1");
    if (sqlite3_step(select.get()) == SQLITE_ROW) {
        queue->installId = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    } else {
        queue->installId = randomInstallId();
        if (!queue->db.exec("INSERT INTO install (id, name) VALUES (1, '" + queue->installId + "')", error))
            return Status::failed(error);
    }
    queue->insert = queue->db.prepare("INSERT INTO events (name, realTime) VALUES (?1, ?2)");
    queue->count = queue->db.prepare("SELECT count(*) FROM events");
    queue_ = std::move(queue);
    return Status();
}

// Every call is counted, even one that starts nothing because a sender exists, the address is
// empty or no queue is open.
void CollectorAnalyticsClient::initialize(std::string_view collectorUrl) {
    ++initializeCount_;
    if (sender_ || collectorUrl.empty() || !queue_) return;
    // A static local, so curl's global setup runs once per process, before the first sender thread
    // exists.
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady) return;
    sender_ = std::make_unique<Sender>(queue_->file, std::string(collectorUrl), queue_->installId, sending_);
}

void CollectorAnalyticsClient::designEvent(std::string_view eventName) {
    const double now = realTime_();
    events_.push_back({std::string(eventName), now});
    if (!queue_) return;
    sqlite3_stmt* insert = queue_->insert.get();
    // The view need not end in a null, hence the explicit length. SQLITE_TRANSIENT makes SQLite
    // copy the text, as the statement keeps its binding after this call.
    sqlite3_bind_text(insert, 1, eventName.data(), static_cast<int>(eventName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, now);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    // Poked after the insert has run: a sender woken earlier could find the queue empty and sleep
    // again with the event still in it.
    if (sender_) sender_->poke();
}

int CollectorAnalyticsClient::queued() const {
    if (!queue_) return 0;
    sqlite3_stmt* count = queue_->count.get();
    const int n = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : 0;
    // The step stopped on its row; without the reset the next call would step past it and report
    // 0.
    sqlite3_reset(count);
    return n;
}

}  // namespace hound
