#pragma once

#include <cstdint>

class SampleDrive;

// The sound track of a sample recording: an engine hum whose pitch follows the car's speed,
// road noise, and a thump at an impact; parked, a quiet idle hum. Mono float samples in
// [-1, 1], produced in order. One instance per recording, one thread.
class SampleSound {
public:
    SampleSound(const SampleDrive &drive, int sampleRate);

    // Writes the next `count` samples.
    void next(float *out, int count);

private:
    const SampleDrive &m_drive;
    int m_sampleRate = 0;
    int64_t m_position = 0;  // samples produced so far
    double m_phase = 0;
    uint32_t m_noise = 0x2545F491u;
};
