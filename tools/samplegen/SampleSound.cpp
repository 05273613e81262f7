/*
 * Synthesises the track sample by sample from a running phase and a pseudo-random noise state,
 * both kept between calls so that consecutive blocks join without a break.
 */
#include "SampleSound.h"

#include "SampleDrive.h"

#include <cmath>

SampleSound::SampleSound(const SampleDrive &drive, int sampleRate) : m_drive(drive), m_sampleRate(sampleRate)
{
}

void SampleSound::next(float *out, int count)
{
    const bool parked = m_drive.plan().parked;
    const int impact = m_drive.plan().impactSecond;
    double speed = 0;
    // The speed is also looked up at the start of each call, so other block sizes can give
    // slightly different samples.
    for (int i = 0; i < count; ++i, ++m_position) {
        const double t = double(m_position) / m_sampleRate;
        // The speed changes slowly; look it up every 10 ms.
        if (m_position % (m_sampleRate / 100 + 1) == 0 || i == 0)
            speed = m_drive.speedKmhAt(t);
        const double frequency = parked ? 60.0 : 85.0 + speed * 2.2;
        // Adding up the phase keeps the wave continuous when the pitch changes; at 100 km/h it is
        // 305 Hz.
        m_phase += 2 * M_PI * frequency / m_sampleRate;
        if (m_phase > 2 * M_PI)
            m_phase -= 2 * M_PI;
        // Xorshift: the state must never be zero, or it would stay zero.
        m_noise ^= m_noise << 13;
        m_noise ^= m_noise >> 17;
        m_noise ^= m_noise << 5;
        const double white = (m_noise & 0xFFFF) / 32767.5 - 1.0;
        double s;
        if (parked) {
            s = 0.06 * std::sin(m_phase) + 0.02 * white;
        } else {
            const double loud = 0.18 + speed / 400.0;
            s = loud * (std::sin(m_phase) + 0.45 * std::sin(2 * m_phase) + 0.2 * std::sin(3 * m_phase)) / 1.65
                + (0.02 + speed / 2500.0) * white;
        }
        if (impact >= 0) {
            const double since = t - (impact + 0.3);
            if (since >= 0 && since < 0.6)
                s += 0.7 * std::exp(-since * 9) * white;
        }
        // A thump on top of a loud engine can exceed 1.
        out[i] = float(std::fmax(-1.0, std::fmin(1.0, s)));
    }
}
