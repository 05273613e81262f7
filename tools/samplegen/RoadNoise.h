#pragma once

#include <cstdint>
#include <vector>

class SampleScene;

// Picture noise like a real camera's on a real road, added to a painted picture's luma: a
// texture on the ground that moves with the car in perspective, and sensor grain over the whole
// picture that changes every frame. Without it the flat painted colours cost an encoder almost
// nothing and a "20 Mbit/s" file would decode like a cartoon. Both come from tiles made once, so
// a frame costs one pass over its luma. The barcode strip is left clean so it stays readable.
// Deterministic; one instance per channel and thread.
class RoadNoise {
public:
    explicit RoadNoise(const SampleScene &scene);

    // Adds the noise of frame `frame`, the car `distanceMetres` along, to a luma plane of the
    // scene's size.
    void apply(uint8_t *luma, int stride, int frame, double distanceMetres) const;

private:
    static constexpr int kTile = 512;  // ground texture tile, kTile x kTile texels (power of two)
    static constexpr int kGrainRows = 256;
    static constexpr int kGrainShift = 256;  // largest horizontal offset of a frame's grain

    const SampleScene &m_scene;
    int m_width = 0;
    int m_noisyRows = 0;           // rows above the barcode strip
    std::vector<int8_t> m_ground;  // kTile x kTile
    std::vector<int8_t> m_grain;   // kGrainRows rows of m_width + kGrainShift
};
