// How the window's controls raise their handlers: Enter and the default
// button, check boxes changed from code, and the close handler's order.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/instruments/AdvSmoothToggleButton.h"
#include "platform/serial/VaComm.h"
#include "platform/system/Registry.h"
#include "settings/RegistryStore.h"
#include "support/FormFixture.h"
#include "support/Pty.h"

namespace {

class DefaultButton : public FormFixture {};

struct EnterCase {
    const char* target; // the control that has the key
    int page;           // the tab shown
    bool sendCmdClicked;
};

class EnterKey : public DefaultButton, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, PressesSendCmdWhileItCouldTakeTheFocus) {
    const EnterCase& c = GetParam();
    form->PageControl1->setCurrentIndex(c.page);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QString name = QString::fromLatin1(c.target);
    QWidget* target = name == form->objectName() ? form : form->findChild<QWidget*>(name);
    ASSERT_NE(target, nullptr);
    QSignalSpy clicked(form->Button1, &QPushButton::clicked);
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), c.sendCmdClicked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, EnterKey,
                         ::testing::Values(EnterCase{"LabeledEdit1", 2, true},
                                           EnterCase{"DbgYaesuLogCheckBox", 2, true},
                                           EnterCase{"Form1", 2, true},
                                           // The log keeps its Enter for a new line.
                                           EnterCase{"CommLog", 2, false},
                                           // A focused push button takes Enter itself.
                                           EnterCase{"ClrMemoButton", 2, false},
                                           // "SEND CMD" sits on the hidden "Terminal" tab.
                                           EnterCase{"MeterValEdit", 0, false},
                                           EnterCase{"SerialComPortCombo", 1, false}),
                         [](const auto& info) { return std::string(info.param.target); });

TEST_F(DefaultButton, EnterOnAFocusedButtonClicksThatButton) {
    form->PageControl1->setCurrentWidget(form->Terminal);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::keyClick(form->ClrMemoButton, Qt::Key_Return);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(DefaultButton, EnterInAnEditableComboDoesNotRaiseItsChange) {
    form->PageControl1->setCurrentWidget(form->Setup);
    UserTypes(form->cbxVclStyles, QStringLiteral("Carbon"));
    errors.clear();
    QSignalSpy activated(form->cbxVclStyles, &QComboBox::activated);
    QTest::keyClick(form->cbxVclStyles, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DefaultButton, CheckBoxHandlersRunWhenCodeChangesTheBox) {
    // "Show USR 3" ticked by code shows its button, as the settings load needs.
    form->Usr3_CheckBox->setChecked(true);
    EXPECT_TRUE(form->User3_Button->isVisibleTo(form));
    form->Usr3_CheckBox->setChecked(false);
    EXPECT_FALSE(form->User3_Button->isVisibleTo(form));
}

// Both ports open on pseudo-terminals, their close events recorded.
class CloseHandler : public FormFixture {
protected:
    void OpenBothPorts() {
        form->CatSerComm->SetDeviceName(radio.SlavePath());
        form->CatSerComm->Open();
        form->GpsSerComm->SetDeviceName(gps.SlavePath());
        form->GpsSerComm->Open();
        ASSERT_TRUE(form->CatSerComm->Active());
        ASSERT_TRUE(form->GpsSerComm->Active());
        Record(form->CatSerComm, "radio closed");
        Record(form->GpsSerComm, "gps closed");
    }
    void Record(TVaComm* port, const char* what) {
        auto handler = port->OnClose;
        port->OnClose = [this, handler, what] {
            order << QString::fromLatin1(what);
            if (handler)
                handler();
        };
    }
    // A stored text value of the registry file, as the save left it.
    static QString StoredText(const char* key, const char* name) {
        QFile file(TRegistry::FilePath());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no registry file>");
        const RegistryStore store = RegistryStore::Parse(file.readAll());
        const RegistryValue* value =
            store.FindValue(QStringLiteral("Software\\VarnholmSystems\\Zorvdesk\\") + key, name);
        if (!value)
            return QStringLiteral("<missing>");
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(value->data.constData()),
                                  value->data.size() / 2 - 1);
    }
    Pty radio;
    Pty gps;
    QStringList order;
};

TEST_F(CloseHandler, ClosesTheRadioPortBeforeTheGpsPort) {
    OpenBothPorts();
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(order, (QStringList{"radio closed", "gps closed"}));
    // The settings were saved first, while both ports were still open.
    EXPECT_EQ(StoredText("Radio_Serial", "CatSerCommPort"), radio.SlavePath());
    EXPECT_EQ(StoredText("GPS_Serial", "GpsSerCommPort"), gps.SlavePath());
    EXPECT_FALSE(form->CatSerComm->Active());
    EXPECT_FALSE(form->GpsSerComm->Active());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CloseHandler, AFailingSaveAbandonsTheCloseWithBothPortsOpen) {
    OpenBothPorts();
    form->show();
    // A settings folder that cannot be created: its parent is a file.
    QTemporaryDir blocker;
    QFile parent(blocker.filePath(QStringLiteral("file")));
    ASSERT_TRUE(parent.open(QIODevice::WriteOnly));
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(parent.fileName()));
    const bool closed = form->close();
    qputenv("XDG_CONFIG_HOME", configHome);
    EXPECT_FALSE(closed);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->CatSerComm->Active());
    EXPECT_TRUE(form->GpsSerComm->Active());
    // Closing again, with the folder back, goes through.
    errors.clear();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(order, (QStringList{"radio closed", "gps closed"}));
}

TEST_F(CloseHandler, WithBothPortsClosedClosesNothingElse) {
    Record(form->CatSerComm, "radio closed");
    Record(form->GpsSerComm, "gps closed");
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
