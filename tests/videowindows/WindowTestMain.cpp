/*
 * Runs the tests inside a QApplication, offscreen unless the environment names a platform, with
 * FFmpeg's lesser messages silenced.
 */
#include <QApplication>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    av_log_set_level(AV_LOG_FATAL);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
