#pragma once
#include <memory>
#include <string>

namespace hound {

// Whether the internet can be reached, found out on a thread of its own so that
// no frame ever waits on the network. A check is a TCP connection to a host that
// answers everywhere; one that fails or times out means offline. Until the first
// check has ended the answer is offline.
class Reachability {
public:
    struct Settings {
        std::string host = "connectivitycheck.gstatic.com";
        std::string port = "80";
        int timeoutMs = 3000;    // per connection attempt
        int intervalMs = 30000;  // between checks
    };

    explicit Reachability(Settings settings);
    // Returns at once: a check under way finishes on its own and is discarded.
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    bool reachable() const;
    // Number of checks that have ended.
    int checksDone() const;

    // One check, blocking the caller for up to `timeoutMs` per address (plus name resolution).
    static bool check(const std::string& host, const std::string& port, int timeoutMs);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace hound
