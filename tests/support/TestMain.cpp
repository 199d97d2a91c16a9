/*
 * Runs the tests under a QApplication, offscreen unless QT_QPA_PLATFORM is set, with the database
 * environment around them.
 */
#include <QApplication>
#include <gtest/gtest.h>

namespace zelm::test {
::testing::Environment* makeDatabaseEnvironment();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(zelm::test::makeDatabaseEnvironment());
    return RUN_ALL_TESTS();
}
