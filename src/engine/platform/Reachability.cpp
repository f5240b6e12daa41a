/*
 * Repeats a TCP connection test on a detached thread and publishes each result through atomics, so
 * that the owner reads the latest answer without blocking. Owner and thread each hold a shared
 * pointer to one state, which lives until the last of them lets go. The destructor only raises the
 * stop flag and wakes the thread.
 */
#include "engine/platform/Reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace hound {

// Shared with the checking thread, which may outlive the owner by one check:
// name resolution cannot be interrupted, and quitting must not wait for it.
struct Reachability::State {
    Settings settings;
    std::atomic<bool> reachable{false};
    std::atomic<int> checks{0};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
};

Reachability::Reachability(Settings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
    std::thread([s = state_] {
        std::unique_lock lock(s->mutex);
        while (!s->stopping) {
            // The check runs unlocked because it can block for seconds, and the destructor needs
            // this mutex to raise the flag.
            lock.unlock();
            bool ok = check(s->settings.host, s->settings.port, s->settings.timeoutMs);
            // Stored before the count rises, so a caller that sees a new count also sees that
            // check's result.
            s->reachable.store(ok);
            s->checks.fetch_add(1);
            lock.lock();
            // The predicate is tested under the mutex before sleeping, so a stop raised during the
            // check is not missed.
            s->wake.wait_for(lock, std::chrono::milliseconds(s->settings.intervalMs), [&] { return s->stopping; });
        }
    }).detach();
}

Reachability::~Reachability() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
}

bool Reachability::reachable() const { return state_->reachable.load(); }

int Reachability::checksDone() const { return state_->checks.load(); }

namespace {
// A non-blocking connect, waited for up to `timeoutMs`.
bool connectWithin(const addrinfo& a, int timeoutMs) {
    int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return false;
    bool ok = false;
    if (connect(fd, a.ai_addr, a.ai_addrlen) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            // Writability only says that the attempt has ended; SO_ERROR tells a connection from a
            // refusal.
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    close(fd);
    return ok;
}
}  // namespace

bool Reachability::check(const std::string& host, const std::string& port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) ok = connectWithin(*a, timeoutMs);
    freeaddrinfo(found);
    return ok;
}

}  // namespace hound
