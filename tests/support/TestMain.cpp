#include <QApplication>

#include <gtest/gtest.h>

// Every test binary gets a QApplication on the offscreen platform unless a display was asked for.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ReelQuillTests"));
    QApplication::setApplicationName(QStringLiteral("ReelQuillTests"));
    return RUN_ALL_TESTS();
}
