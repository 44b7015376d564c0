// The start-up steps after the style: the main window with its create
// handler, shown centred, then the about box over it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/SplashScreenDlg.h"
#include "app/Startup.h"
#include "app/TForm1.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/Memo.h"
#include "platform/system/Registry.h"
#include "support/FakeClock.h"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModuleState();
        SetErrorBoxSink([this](const QString& message) { errors << message; });
    }
    void TearDown() override {
        delete Form1; // the about box goes with it
        Form1 = nullptr;
        SplashScreenDlg = nullptr;
        SetErrorBoxSink([](const QString& message) {
            ADD_FAILURE() << "unexpected error box: " << message.toStdString();
        });
    }
    FakeClock clock;
    ScopedFakeClock scope{clock};
    QStringList errors;
};

TEST_F(Startup, MainWindowRunsItsCreateHandlerAndOpensCentred) {
    RadioModelId = 670;
    TForm1* form = CreateMainWindow();
    ASSERT_EQ(form, Form1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(RadioModelId, 0);
    EXPECT_EQ(form->CommLog->Lines().size(), 5);
    const QRect work = form->screen()->availableGeometry();
    EXPECT_LE((form->frameGeometry().center() - work.center()).manhattanLength(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Startup, AboutBoxOpensOverTheMainWindowWithTheVersion) {
    CreateMainWindow();
    TSplashScreenDlg* box = CreateAboutBox();
    ASSERT_EQ(box, SplashScreenDlg);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->Label1->text(), QStringLiteral("Simple Zorv Application - v1.0.5.0"));
    EXPECT_LE((box->frameGeometry().center() - Form1->frameGeometry().center()).manhattanLength(),
              40);
}

TEST_F(Startup, ACreateStepThatFailsEndsTheHandlerAndTheWindowStillOpens) {
    // The main key without its window group: the settings load fails on each
    // of the group's values and raises them together at its end.
    const QString path = TRegistry::FilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk]\r\n");
    file.close();

    TForm1* form = CreateMainWindow();
    EXPECT_EQ(errors, QStringList{"Failed to get data for 'Top'\n"
                                  "Failed to get data for 'Left'\n"
                                  "Failed to get data for 'Height'\n"
                                  "Failed to get data for 'Width'\n"
                                  "Failed to get data for 'StyleIndex'"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_TRUE(form->isVisible());
    // The steps before the load ran: caption and version lines.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Simple Zorv - v1.0.5.0"));
    EXPECT_EQ(form->CommLog->Lines().size(), 5);
    QFile::remove(path);
}

} // namespace
