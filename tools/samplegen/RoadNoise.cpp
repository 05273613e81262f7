#include "RoadNoise.h"

#include "FrameBarcode.h"
#include "SampleScene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTexelsPerMetre = 100;  // ground grain of 1 cm, as asphalt and grass look close up
constexpr double kFarthestGround = 400;  // m; beyond it the ground is too fine to draw texture on
constexpr int kGroundAmplitude = 14;     // luma steps either way
constexpr int kGrainAmplitude = 7;

// xorshift32: the same tiles on every machine.
struct Random {
    uint32_t state;
    int next(int amplitude)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % uint32_t(2 * amplitude + 1)) - amplitude;
    }
};

// Video luma range: noise never pushes a picture into the reserved codes.
inline uint8_t clampLuma(int v)
{
    return uint8_t(std::clamp(v, 16, 235));
}

// Separate rows without aliasing, so the compiler vectorises them.
void addGrain(uint8_t *__restrict row, const int8_t *__restrict grain, int width)
{
    for (int x = 0; x < width; ++x)
        row[x] = clampLuma(row[x] + grain[x]);
}

// The texels step evenly across a row (16.16 fixed point from u; wrapping keeps the low bits
// that pick the texel).
void addGround(uint8_t *__restrict row, const int8_t *__restrict grain, const int8_t *__restrict texels, int tileMask,
               uint32_t u, uint32_t du, int width)
{
    for (int x = 0; x < width; ++x, u += du)
        row[x] = clampLuma(row[x] + texels[(u >> 16) & uint32_t(tileMask)] + grain[x]);
}

}  // namespace

RoadNoise::RoadNoise(const SampleScene &scene)
    : m_scene(scene),
      m_width(scene.size().width()),
      m_noisyRows(scene.size().height() - FrameBarcode::stripHeight(scene.size().height()))
{
    Random random{0x9E3779B9u ^ uint32_t(scene.channel() + 1)};
    m_ground.resize(size_t(kTile) * kTile);
    for (int8_t &t : m_ground)
        t = int8_t(random.next(kGroundAmplitude));
    m_grain.resize(size_t(kGrainRows) * size_t(m_width + kGrainShift));
    for (int8_t &g : m_grain)
        g = int8_t(random.next(kGrainAmplitude));
}

void RoadNoise::apply(uint8_t *luma, int stride, int frame, double distanceMetres) const
{
    // Each frame takes the grain from another place of its tile, so it changes as sensor noise does.
    uint32_t hash = uint32_t(frame + 1) * 2654435761u;
    hash ^= hash >> 15;
    const int grainRow = int(hash % kGrainRows);
    const int grainColumn = int((hash >> 8) % kGrainShift);
    const size_t grainStride = size_t(m_width + kGrainShift);
    // Toward the front camera the ground comes closer as the car moves; the rear one sees it recede.
    const double along = m_scene.channel() == 0 ? 1.0 : -1.0;
    const int firstGround = int(std::floor(m_scene.horizon())) + 1;
    for (int y = 0; y < m_noisyRows; ++y) {
        uint8_t *row = luma + ptrdiff_t(y) * stride;
        const int8_t *grain = m_grain.data() + size_t((grainRow + y) % kGrainRows) * grainStride + size_t(grainColumn);
        const double z = y >= firstGround ? m_scene.depthAt(y + 0.5) : kFarthestGround + 1;
        if (z > kFarthestGround) {
            addGrain(row, grain, m_width);
            continue;
        }
        // The texel row under this picture row, where the car now is.
        const double road = distanceMetres + along * z;
        const int64_t v = int64_t(std::floor(road * kTexelsPerMetre));
        const int8_t *texels = m_ground.data() + size_t(v & (kTile - 1)) * kTile;
        const double u0 = m_scene.lateralAt(0, z) * kTexelsPerMetre;
        const double step = (m_scene.lateralAt(m_width, z) * kTexelsPerMetre - u0) / m_width;
        addGround(row, grain, texels, kTile - 1, uint32_t(int64_t(std::floor(u0 * 65536.0))),
                  uint32_t(int64_t(std::llround(step * 65536.0))), m_width);
    }
}
