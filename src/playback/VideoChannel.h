#pragma once

// A recording's video channels, numbered as the cameras are: 1 the front camera (the first
// video stream), 2 the rear one (the second).
enum class VideoChannel { Front = 1, Rear = 2 };

// The channel's place among the recording's video streams: 0 front, 1 rear.
constexpr int videoStreamIndex(VideoChannel channel)
{
    return static_cast<int>(channel) - 1;
}
