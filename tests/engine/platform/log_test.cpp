// The log of a run: what is kept for the dump and what reaches stderr, with the
// log switched on or off and with or without its echo.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace hound {
namespace {

TEST(LogTest, an_alert_reaches_stderr_and_the_dump_whatever_the_switch_and_the_echo_say) {
    struct Case {
        const char* what;
        bool enabled, echo;
        std::function<void(Log&)> write;
        std::string stderrText;
        std::vector<std::string> kept;
    } cases[] = {
        {"a line, echoed", true, true, [](Log& l) { l.line("hello"); }, "hello\n", {"hello"}},
        {"a line, not echoed", true, false, [](Log& l) { l.line("hello"); }, "", {"hello"}},
        {"a warning, switched off", false, true, [](Log& l) { l.warning("odd"); }, "", {}},
        {"an alert, not echoed", true, false, [](Log& l) { l.alert("bad"); }, "warning: bad\n", {"warning: bad"}},
        {"an alert, switched off", false, false, [](Log& l) { l.alert("bad"); }, "warning: bad\n", {"warning: bad"}},
        {"an alert, echoed", true, true, [](Log& l) { l.alert("bad"); }, "warning: bad\n", {"warning: bad"}},
    };
    for (const Case& c : cases) {
        Log log;
        log.setEnabled(c.enabled);
        log.setEcho(c.echo);
        ::testing::internal::CaptureStderr();
        c.write(log);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrText) << c.what;
        EXPECT_EQ(log.lines(), c.kept) << c.what;
    }
}

}  // namespace
}  // namespace hound
