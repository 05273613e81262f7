#include "AudioRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads what the device would ask for: up to `bytes`, possibly nothing.
qint64 pull(AudioRing &ring, qint64 bytes)
{
    std::vector<char> out(static_cast<size_t>(bytes));
    return ring.read(out.data(), bytes);
}

// The sound gaps a ring counts, as the device meets them: none before the first sound, one for
// each time the device found the ring empty after it (a gap still open counts too), none again
// after clear().
TEST(AudioRing, CountsEachGapAfterTheFirstSoundIncludingOneStillOpen)
{
    AudioRing ring(4096);
    const std::vector<char> pcm(1024, 1);
    EXPECT_EQ(pull(ring, 512), 0);  // before any sound: waiting, not a gap
    EXPECT_EQ(ring.starveCount(), 0);

    ASSERT_TRUE(ring.writePcm(pcm.data(), 1024));
    EXPECT_EQ(pull(ring, 1024), 1024);
    EXPECT_EQ(ring.starveCount(), 0);

    struct Step {
        bool write;  // sound arrives before the device asks
        int gaps;    // counted after the device asked
    };
    const std::vector<Step> steps = {
        {false, 1},             // empty: a gap opens
        {false, 1},             // still the same gap
        {true, 1},              // sound again: the gap is over, counted once
        {false, 2},             // a second gap
        {true, 2},  {true, 2},  // no gap between steady writes
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].write) {
            ASSERT_TRUE(ring.writePcm(pcm.data(), 1024));
        }
        pull(ring, 1024);
        EXPECT_EQ(ring.starveCount(), steps[i].gaps);
    }
    ring.clear();
    EXPECT_EQ(ring.starveCount(), 0);
    EXPECT_EQ(pull(ring, 512), 0);
    EXPECT_EQ(ring.starveCount(), 0);
}

}  // namespace
