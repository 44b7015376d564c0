// Text from outside the program, shown by the real window offscreen: serial
// lines, the lookup service's answer, port names and messages quoting them.
// A tag in such a text is shown as its characters, and no widget loads the
// picture an <img> in it names.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/SplashScreenDlg.h"
#include "gps/GpsFixture.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/PlainText.h"
#include "platform/map/OpenLayers.h"
#include "support/HttpTestServer.h"
#include "support/NmeaText.h"

namespace {

std::string Str(const QString& s) {
    return s.toStdString();
}

// A named pipe that notices a reader: a widget that took a text as markup
// would open the picture an <img> names and wait on it for good. The watcher
// lets such a reader go at once (it reads an empty file), so the fault fails
// the test instead of hanging it.
class PipeTrap {
public:
    explicit PipeTrap(const QString& path) : path_(QFile::encodeName(path)) {
        if (mkfifo(path_.constData(), 0600) != 0)
            ADD_FAILURE() << "mkfifo " << path_.constData();
        watcher_ = std::thread([this] {
            while (!stop_) {
                // Opening to write without waiting succeeds only while a reader waits.
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ++readers_;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PipeTrap() {
        stop_ = true;
        watcher_.join();
    }
    // How many times something opened the pipe to read.
    int Readers() const { return readers_; }

private:
    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::atomic<int> readers_{0};
    std::thread watcher_;
};

// The hostile value: a picture from the trap, then bold text. Rich text would
// show a bold "x" and read the trap; plain text shows every character.
const QString kHostile = QStringLiteral("<img src='trap'><b>x</b>");
// The same for a file name, which cannot hold a "/".
const QString kHostileName = QStringLiteral("<img src='trap'><b>x");

// What a tooltip shows, as text.
QString ToolTipAsText(const QString& tip) {
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// The tooltip a widget shows with the mouse at `at`, as the toolkit asks for it.
QString HoverToolTip(QWidget* widget, QPoint at) {
    QToolTip::hideText(); // the last one goes after a moment
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The window with the trap in the working folder, where a relative picture
// name would be looked for.
class OutsideText : public GpsFixture {
protected:
    void BeforeCreate() override {
        ASSERT_TRUE(folder.isValid());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
        trap = std::make_unique<PipeTrap>(folder.filePath(QStringLiteral("trap")));
    }
    void TearDown() override {
        QToolTip::hideText();
        GpsFixture::TearDown();
        trap.reset();
        QDir::setCurrent(previousFolder);
    }

    // A link to `device` whose name holds the hostile value, the way a port
    // is named by a link in /dev/serial/by-id.
    QString HostileLinkTo(const QString& device, const QString& tail) {
        const QString link = folder.filePath(QStringLiteral("port-") + kHostileName + tail);
        EXPECT_TRUE(QFile::link(device, link));
        return link;
    }

    // What a place shows: the widget's text and format and, where it has
    // one, its tooltip.
    struct Shown {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QString toolTip;
    };
    static Shown OfLabel(QLabel* label) {
        return {label->text(), label->textFormat(), HoverToolTip(label, label->rect().center())};
    }

    QTemporaryDir folder;
    QString previousFolder;
    std::unique_ptr<PipeTrap> trap;
    std::unique_ptr<Pty> radio;
};

// The trap sees a widget that takes markup: a label left to guess.
TEST_F(OutsideText, TrapSeesAWidgetThatTakesMarkup) {
    QLabel guessing;
    guessing.setText(kHostile);
    guessing.grab();
    EXPECT_TRUE(QTest::qWaitFor([&] { return trap->Readers() > 0; }, 1000));
}

TEST_F(OutsideText, EveryPlaceShowsItAsText) {
    HttpTestServer hamdb;
    ASSERT_TRUE(hamdb.Start());
    qputenv("ZORVDESK_HAMDB_URL", hamdb.BaseUrl().toUtf8());
    const QByteArray jsonHostile = kHostile.toUtf8().replace("'", "\\u0027");
    hamdb.SetHandler([&](const HttpExchange&) {
        return HttpReply::Json(
            R"({"hamdb":{"version":"1","callsign":{"call":"W1AW","class":"E",)"
            R"("expires":"","status":"A","grid":"FN31pr","lat":"","lon":"","fname":")" +
            jsonHostile +
            R"(","mi":"","name":"","suffix":"","addr1":"","addr2":"","state":"",)"
            R"("zip":"","country":""},"messages":{"status":"OK"}}})");
    });
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));

    const std::string ggaWithoutTime =
        NmeaWithChecksum("GPGGA,,," + kHostile.toStdString() + ",N,,E,0,00,,,M,,M,,");

    struct Place {
        const char* what;
        std::function<Shown()> show; // puts the hostile value there and reads it back
        QString expected;            // the whole text the place holds
    };
    const Place places[] = {
        {"GPS time label: a GGA sentence without a time",
         [&] {
             LogGps();
             OpenGpsPort();
             Receive(ggaWithoutTime + "\r\n");
             form->PageControl1->setCurrentWidget(form->TabSheet1);
             return OfLabel(form->GpsTimeLabel);
         },
         "GPS: 00:00:00.000 UNLOCKED." + QString::fromStdString(ggaWithoutTime)},
        {"status panel 1: the GPS port's name",
         [&] {
             form->GpsSerResetButtonClick();
             gps = std::make_unique<Pty>();
             form->GpsSerPortCombo->setEditText(HostileLinkTo(gps->SlavePath(), "-gps"));
             form->GpsSerPortComboChange();
             return OfLabel(form->StatusBar1->findChildren<QLabel*>().at(1));
         },
         "GPS: " + folder.filePath("port-" + kHostileName) + "-gps Active"},
        {"status panel 0: the radio port's name",
         [&] {
             radio = std::make_unique<Pty>();
             form->SerialComPortCombo->setEditText(HostileLinkTo(radio->SlavePath(), "-cat"));
             form->BaudRateCombo->setCurrentIndex(br38400);
             form->OpenCatPort();
             return OfLabel(form->StatusBar1->findChildren<QLabel*>().at(0));
         },
         "YAESU: " + folder.filePath("port-" + kHostileName) + "-cat Active"},
        {"VFO A: a frequency reply of other characters",
         [&] {
             form->ProcessCatReply("FA<u>ab</u>;");
             return OfLabel(form->VFO_A_Field);
         },
         "<u>.ab<./u>"},
        {"lookup grid: the record's cell and its tooltip",
         [&] {
             form->PageControl1->setCurrentWidget(form->LogInfo);
             form->DxCallEdit->SetText("W1AW");
             QTest::mouseClick(form->Button3, Qt::LeftButton);
             QTableWidget* grid = form->StringGrid1;
             const int fname = 7;
             const QRect cell = grid->visualRect(grid->model()->index(0, fname));
             return Shown{grid->item(0, fname)->text(), Qt::PlainText,
                          HoverToolTip(grid->viewport(), cell.center())};
         },
         kHostile},
        {"error box: a theme name typed into the list",
         [&] {
             Shown shown;
             // The real box, read and closed as soon as it is up.
             SetErrorBoxSink({});
             QTimer::singleShot(0, [&] {
                 auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                 if (!box)
                     return;
                 box->grab();
                 shown = {box->text(), box->textFormat(), QString()};
                 box->done(QMessageBox::Ok);
             });
             form->cbxVclStyles->setEditText(kHostile);
             Guarded([&] { form->cbxVclStylesChange(); });
             SetErrorBoxSink([this](const QString& message) { errors << message; });
             return shown;
         },
         "Style '" + kHostile + "' not found"},
        {"map failure text: the browser module's file name",
         [&] {
             auto* map = form->TMSFNCOpenLayers1;
             map->ModulePath = folder.filePath(kHostile + ".so");
             form->PageControl1->setCurrentWidget(form->Maps);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !map->FailureText().isEmpty(); }, 10000));
             return OfLabel(map->findChild<QLabel*>("MapNote"));
         },
         QString()},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        const int readers = trap->Readers();
        const Shown shown = place.show();
        form->grab(); // drawn as the operator would see it
        if (!place.expected.isEmpty()) {
            EXPECT_EQ(Str(shown.text), Str(place.expected));
        }
        EXPECT_EQ(shown.format, Qt::PlainText);
        if (!shown.toolTip.isEmpty()) {
            EXPECT_EQ(Str(shown.toolTip), Str(PlainTextToolTip(shown.text)));
            EXPECT_EQ(Str(ToolTipAsText(shown.toolTip)), Str(shown.text));
        }
        QTest::qWait(20);
        EXPECT_EQ(trap->Readers(), readers) << "a picture named in the text was loaded";
    }
    qunsetenv("ZORVDESK_HAMDB_URL");
}

// Every label of the window and of the about box is made plain, so a label
// added later cannot forget it.
TEST_F(OutsideText, EveryLabelIsPlainText) {
    TSplashScreenDlg about(form);
    QList<QLabel*> labels = form->findChildren<QLabel*>();
    labels += about.findChildren<QLabel*>();
    ASSERT_GT(labels.size(), 40);
    for (QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText)
            << Str(label->objectName()) << ": " << Str(label->text());
}

// A tooltip made from outside text shows that text exactly.
TEST(PlainTextToolTip, ShowsTheTextAsItStands) {
    const QString texts[] = {
        kHostile,
        QStringLiteral("Fish & Chips"),             // no tag: still not read as "&amp;"
        QStringLiteral("&lt;b&gt; stays as typed"), // entities are characters too
        QStringLiteral("two  blanks and\na second line"),
        QStringLiteral("<!DOCTYPE html><html><body>page</body></html>"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(Str(text));
        const QString tip = PlainTextToolTip(text);
        EXPECT_TRUE(Qt::mightBeRichText(tip)); // so the tooltip never guesses
        EXPECT_EQ(Str(ToolTipAsText(tip)), Str(text));
    }
    EXPECT_TRUE(PlainTextToolTip(QString()).isEmpty());
}

} // namespace
