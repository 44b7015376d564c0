/*
 * Runs the map view. On the first show it checks that the Qt WebEngine helper and resources exist
 * and whether Chromium's sandbox can start. It then loads the browser module, resolves its entry
 * point and creates the browser from Options, TileUrl and the user agent, with the view itself as
 * host. Any failure replaces the map with a note and emits BrowserStartFailed. Later host
 * callbacks track whether the map is drawn, reload the page after its process ends, and pass links
 * to OpenExternally; callbacks that may delete the browser wait for the event loop.
 */
#include "platform/map/OpenLayers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/controls/Label.h"

#ifndef ZORV_USER_AGENT
#define ZORV_USER_AGENT "Zorvdesk/0.0.0.0"
#endif

namespace {

// Shown when the module or its entry point cannot be found, followed by QLibrary's error text.
const char* const kLibraryMessage =
    "Could not initialize the map browser! Please check that Qt WebEngine "
    "(libqt6webenginewidgets6) and the console's map module are correctly installed "
    "and accessible.";
// Shown when runtime files are missing, and, followed by the cause, for every failure the browser
// reports after it was created.
const char* const kRuntimeMessage =
    "Could not initialize the map browser! Please check the Qt WebEngine installation "
    "(QtWebEngineProcess and its resources) and verify the correct version.";

// The environment variable comes first, so the check looks where Qt WebEngine itself would look
// for its helper.
QString HelperProcessPath() {
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
           QStringLiteral("/QtWebEngineProcess");
}

QString ResourcesPath() {
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources");
}

// Chromium ends the whole process when its helper or resources are missing,
// so look before starting it.
QString MissingRuntimePart() {
    // Reports only the first missing path: if the helper is missing, the resources are not
    // checked. An empty string means nothing is missing.
    const QFileInfo helper(HelperProcessPath());
    if (!helper.isFile() || !helper.isExecutable())
        return helper.filePath();
    const QFileInfo resources(ResourcesPath() + QStringLiteral("/qtwebengine_resources.pak"));
    if (!resources.isFile())
        return resources.filePath();
    return QString();
}

// Any value of QTWEBENGINE_DISABLE_SANDBOX counts, even an empty one, because only its presence is
// tested.
bool SandboxAlreadyOff() {
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
               .contains(QLatin1String("--no-sandbox"));
}

// Chromium's sandbox on Linux needs unprivileged user namespaces (Qt ships no
// setuid helper); a child process tries to make one.
bool UserNamespacesWork() {
    // The probe runs in a child so that this process's own namespaces never change. If fork fails,
    // the result is "not available".
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    // A signal that interrupts waitpid starts the wait again instead of leaving the status unread.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Why Chromium's sandbox cannot start here, or nothing. Chromium refuses to
// run sandboxed as root and ends the process instead of reporting it.
QString SandboxObstacle() {
    // The root check comes before the probe, so a root process never forks.
    if (SandboxAlreadyOff())
        return QString();
    if (geteuid() == 0)
        return QStringLiteral("running as root");
    if (!UserNamespacesWork())
        return QStringLiteral("user namespaces are not available");
    return QString();
}

// Qt WebEngine, loaded after the application object was made, warns about it
// and reports its graphics set-up: it then draws in software, which a tile
// map does not need more than. Its sandbox note repeats the console's own line.
QtMessageHandler previousHandler = nullptr;
// Drops messages that begin with one of the listed prefixes, and info messages in the
// qt.webenginecontext category. Everything else goes to the handler that was replaced, or straight
// to stderr if none was recorded.
void QuietLateStartWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    static const char* const expected[] = {
        "Qt WebEngine seems to be initialized from a plugin",
        "Attribute Qt::AA_ShareOpenGLContexts must be set before",
        "Sandboxing disabled by user.",
    };
    for (const char* start : expected)
        if (text.startsWith(QLatin1String(start)))
            return;
    if (type == QtInfoMsg && context.category &&
        qstrcmp(context.category, "qt.webenginecontext") == 0)
        return;
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

// Until the browser starts, the note is the layout's only widget. OpenExternally defaults to the
// desktop's URL handler, and callers may replace it.
TTMSFNCOpenLayers::TTMSFNCOpenLayers(QWidget* parent)
    : QFrame(parent), OpenExternally([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      layout_(new QVBoxLayout(this)), note_(new TLabel(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    note_->setObjectName(QStringLiteral("MapNote"));
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);
    note_->setMargin(24);
    layout_->addWidget(note_);
}

TTMSFNCOpenLayers::~TTMSFNCOpenLayers() {
    browser_.reset(); // the browser's widget goes before the frame's children
}

QString TTMSFNCOpenLayers::DefaultTileUrl() {
    const QString fromEnvironment = qEnvironmentVariable("ZORVDESK_TILE_URL");
    return fromEnvironment.isEmpty()
               ? QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")
               : fromEnvironment;
}

QString TTMSFNCOpenLayers::DefaultModulePath() {
    const QString fromEnvironment = qEnvironmentVariable("ZORVDESK_MAP_MODULE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zorvmapview.so");
}

QString TTMSFNCOpenLayers::FailureText() const {
    return failure_;
}

// started_ makes the start happen once per view: showing the view again, even after a failure,
// starts nothing.
void TTMSFNCOpenLayers::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (started_)
        return;
    started_ = true;
    sinceShown_.start();
    note_->setText(QStringLiteral("Starting the map\u2026"));
    // The tab paints first; the browser takes a moment to start.
    QTimer::singleShot(0, this, [this] { StartBrowser(); });
}

// Runtime files are checked before anything else, because Chromium would end the whole process if
// they were missing.
void TTMSFNCOpenLayers::StartBrowser() {
    const QString missing = MissingRuntimePart();
    if (!missing.isEmpty()) {
        ShowFailure(QString::fromLatin1(kRuntimeMessage) + QStringLiteral("\n\nMissing: ") +
                    missing);
        return;
    }
    const QString obstacle = SandboxObstacle();
    if (!obstacle.isEmpty()) {
        std::fprintf(stderr,
                     "zorvdesk: map browser: %s, Chromium's sandbox cannot start; "
                     "starting the browser without it\n",
                     qPrintable(obstacle));
        // Set before the module is loaded, so the browser sees it when it starts.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    // The quiet handler is installed only around loading and creation, and the earlier handler is
    // restored on both the success and the failure path.
    previousHandler = qInstallMessageHandler(QuietLateStartWarning);
    // The library stays loaded after `module` goes out of scope, because QLibrary's destructor
    // does not unload it.
    QLibrary module(ModulePath);
    const auto create =
        reinterpret_cast<CreateMapBrowserFunction>(module.resolve(ZORV_MAP_BROWSER_ENTRY));
    if (!create) {
        qInstallMessageHandler(previousHandler);
        ShowFailure(QString::fromLatin1(kLibraryMessage) + QStringLiteral("\n\n") +
                    module.errorString());
        return;
    }
    TMapBrowserSettings settings;
    settings.Latitude = Options.DefaultLatitude;
    settings.Longitude = Options.DefaultLongitude;
    settings.ZoomLevel = Options.DefaultZoomLevel;
    settings.ZoomOnDblClick = Options.ZoomOnDblClick;
    settings.Locale = Options.Locale;
    settings.TileUrl = TileUrl;
    settings.UserAgent = QStringLiteral(ZORV_USER_AGENT);
    browser_.reset(create(this, settings, this));
    qInstallMessageHandler(previousHandler);
    note_->hide();
    layout_->addWidget(browser_->Widget());
}

// The browser is reset first, so Browser() returns null and its widget is gone before the note
// shows. failure_ keeps the text for FailureText.
void TTMSFNCOpenLayers::ShowFailure(const QString& message) {
    browser_.reset();
    failure_ = message;
    note_->setText(message);
    note_->show();
    emit BrowserStartFailed(message);
}

// Double clicks are dropped when no handler is set.
void TTMSFNCOpenLayers::MapDblClick(double latitude, double longitude) {
    if (!OnMapDblClick)
        return;
    TMapsEventData eventData;
    eventData.Coordinate.Latitude = latitude;
    eventData.Coordinate.Longitude = longitude;
    OnMapDblClick(this, eventData);
}

// Resetting the counter means PageReloadsInARow limits only reloads with no drawing between them.
// The start-up time is printed at most once, for the first drawing, because reported_ is set even
// when the report is off.
void TTMSFNCOpenLayers::MapDrawn() {
    drawn_ = true;
    reloadsInARow_ = 0;
    if (!reported_ && qEnvironmentVariableIntValue("ZORVDESK_REPORT_STARTUP") == 1)
        std::fprintf(stderr, "zorvdesk: map drawn %lld ms after the tab was first shown\n",
                     static_cast<long long>(sinceShown_.elapsed()));
    reported_ = true;
    emit MapReady();
}

// With PageReloadsInARow at 3, the first three endings reload the page ("1 of 3" up to "3 of 3").
// A fourth ending before any drawing goes to BrowserFailed with "3 times in a row".
void TTMSFNCOpenLayers::PageProcessEnded(const QString& why) {
    drawn_ = false;
    if (reloadsInARow_ >= PageReloadsInARow) {
        BrowserFailed(why + QStringLiteral(" The map page was loaded again %1 times in a row.")
                                .arg(reloadsInARow_));
        return;
    }
    ++reloadsInARow_;
    std::fprintf(stderr, "zorvdesk: map browser: %s Loading the map page again (%d of %d).\n",
                 qPrintable(why), reloadsInARow_, PageReloadsInARow);
    // Reported from inside the browser's own signal: let it return first.
    QTimer::singleShot(0, this, [this] {
        // The browser may have been reset by a failure before this runs.
        if (browser_)
            browser_->ReloadPage();
    });
}

void TTMSFNCOpenLayers::OpenLink(const QUrl& url) {
    if (OpenExternally)
        OpenExternally(url);
}

// ShowFailure deletes the browser whose signal is still running, so it must wait for the event
// loop. why is captured by value so it outlives the call.
void TTMSFNCOpenLayers::BrowserFailed(const QString& why) {
    // Reported from inside the browser's own signal: let it return first.
    QTimer::singleShot(0, this, [this, why] {
        ShowFailure(QString::fromLatin1(kRuntimeMessage) + QStringLiteral("\n\n") + why);
    });
}
