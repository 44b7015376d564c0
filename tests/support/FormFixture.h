#pragma once
// One main window, built offscreen the way the program builds it (constructor,
// then the create handler), with a fake clock and an error-box recorder.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "app/TForm1.h"
#include "support/FakeClock.h"

class QComboBox;

class FormFixture : public ::testing::Test {
public:
    // A combo box's change handler runs on user changes only. These act as the
    // user does: pick entry `index` from the list, or type `text` over the
    // box's text key by key (the handler runs for each key).
    static void UserPicks(QComboBox* combo, int index);
    static void UserTypes(QComboBox* combo, const QString& text);

protected:
    void SetUp() override;
    void TearDown() override;

    // Hook for fixtures that must prepare something (a registry file, a port)
    // before the window is created. Runs inside SetUp.
    virtual void BeforeCreate() {}

    // Closes the window as the operator does (the settings are saved, the
    // ports closed) and starts the console again over the registry file.
    void CloseAndRestart();

    // The memo's lines, and the text part (after " | ") of the lines written
    // since the last call of ClearLog().
    QStringList LogLines() const;
    QStringList LogTexts() const;
    void ClearLog();

    FakeClock clock;
    std::unique_ptr<ScopedFakeClock> clockScope;
    QStringList errors; // messages the error box would have shown
    TForm1* form = nullptr;
};
