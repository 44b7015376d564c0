// Test entry: headless Qt, a private settings folder, no modal boxes.
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/controls/ErrorBox.h"

int main(int argc, char** argv) {
    // Test discovery runs the binaries without CTest's environment.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never read or write the developer's own registry file.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    TApplication app(argc, argv);
    SetErrorBoxSink([](const QString& message) {
        ADD_FAILURE() << "unexpected error box: " << message.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
