#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hound {

// The one log of a run: plain lines and warnings. Everything written is kept for
// the state dump; `setEnabled(false)` drops every later line for the rest of the run
// (the ad controller does that on its first frame).
class Log {
public:
    void line(std::string_view text);
    void warning(std::string_view text);
    // A warning that whoever runs the game must see (a saved value the game cannot
    // use, say): on stderr and kept, whether the log is switched off or echoes nothing.
    void alert(std::string_view text);

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // Echo lines to stderr as they are written (the windowed game does; headless runs do not).
    void setEcho(bool on) { echo_ = on; }

    // Warnings are kept with a "warning: " prefix so that a reader of the dump can tell them apart.
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    void write(std::string text);

    std::vector<std::string> lines_;
    bool enabled_ = true;
    bool echo_ = false;
};

}  // namespace hound
