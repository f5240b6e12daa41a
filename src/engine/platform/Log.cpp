/*
 * Lines and warnings funnel through one private write that applies both switches, while alerts
 * build and store their text directly, so that neither switch can suppress them.
 */
#include "engine/platform/Log.h"

#include <cstdio>

namespace hound {

void Log::line(std::string_view text) { write(std::string(text)); }

void Log::warning(std::string_view text) { write("warning: " + std::string(text)); }

void Log::alert(std::string_view text) {
    std::string written = "warning: " + std::string(text);
    std::fprintf(stderr, "%s\n", written.c_str());
    lines_.push_back(std::move(written));
}

void Log::write(std::string text) {
    if (!enabled_) return;
    if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
    lines_.push_back(std::move(text));
}

}  // namespace hound
