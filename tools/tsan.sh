#!/bin/sh
# Builds the tests with ThreadSanitizer in build-tsan/ and runs those that drive the ad
# network's thread together with the frame loop. Any data race fails the run.
#     tools/tsan.sh
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOUND_TSAN=ON -DHOUND_BENCH=OFF \
    ${CCACHE_DIR:+-DCMAKE_CXX_COMPILER_LAUNCHER=ccache} >/dev/null
cmake --build build-tsan -j8 --target test_engine_services test_level
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build-tsan/tests/test_engine_services
build-tsan/tests/test_level --gtest_filter='AdThreads.*:Ads.*'
echo "tsan: no data race"
