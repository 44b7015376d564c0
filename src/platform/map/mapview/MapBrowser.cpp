// The browser module of the map view: Qt WebEngine showing the map page from
// the resources, with a web channel that carries the page's events back.
// Loaded by the view the first time it is shown (see platform/map/MapBrowser.h).
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/map/MapBrowser.h"

// Qt's global share context (QtGui, private API): Qt WebEngine expects one,
// and makes it itself only when it is loaded before the application object.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The context Qt WebEngine makes at start-up when it is linked into the
// program; this module is loaded later, so it makes it here, once.
void EnsureShareContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(qApp);
    context->create(); // without GL the browser draws in software
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

const QUrl& MapPageUrl() {
    static const QUrl url(QStringLiteral("qrc:/zorvmap/map.html"));
    return url;
}

QString TerminationText(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return QStringLiteral("normally");
    case QWebEnginePage::AbnormalTerminationStatus:
        return QStringLiteral("abnormally");
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("crashed");
    case QWebEnginePage::KilledTerminationStatus:
        return QStringLiteral("killed");
    }
    return QStringLiteral("status %1").arg(int(status));
}

// The page's end of the channel: its settings, and its events for the view.
// The page reports where the operator moved the map, and a page loaded again
// starts there; the settings stay the same for the life of one page.
class MapBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap config READ config CONSTANT)
public:
    MapBridge(QVariantMap config, IMapBrowserHost* host, QObject* parent)
        : QObject(parent), config_(std::move(config)), host_(host) {}
    QVariantMap config() const { return config_; }

public slots:
    void mapDblClick(double latitude, double longitude) { host_->MapDblClick(latitude, longitude); }
    void mapDrawn() { host_->MapDrawn(); }
    void viewChanged(double latitude, double longitude, double zoom) {
        config_[QStringLiteral("latitude")] = latitude;
        config_[QStringLiteral("longitude")] = longitude;
        config_[QStringLiteral("zoom")] = zoom;
    }

private:
    QVariantMap config_;
    IMapBrowserHost* host_;
};

// The map page stays put: every navigation away from it is refused. A web
// link the operator clicks (the tile licence's) goes to the desktop's own
// browser; anything else is simply not followed.
class MapPage : public QWebEnginePage {
public:
    MapPage(QWebEngineProfile* profile, IMapBrowserHost* host, QObject* parent)
        : QWebEnginePage(profile, parent), host_(host) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (url.scheme() == QLatin1String("qrc"))
            return true;
        const bool web =
            url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
        if (type == NavigationTypeLinkClicked && isMainFrame && web)
            host_->OpenLink(url);
        return false;
    }

private:
    IMapBrowserHost* host_;
};

class MapBrowser : public IMapBrowser {
public:
    MapBrowser(QWidget* parent, const TMapBrowserSettings& settings, IMapBrowserHost* host) {
        // Off the record: tiles are cached in memory only, nothing is written
        // to the operator's home folder.
        profile_ = new QWebEngineProfile();
        profile_->setHttpUserAgent(profile_->httpUserAgent() + QLatin1Char(' ') +
                                   settings.UserAgent);
        profile_->setHttpAcceptLanguage(settings.Locale);

        view_ = new QWebEngineView(parent);
        view_->setObjectName(QStringLiteral("MapBrowserView"));
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        auto* page = new MapPage(profile_, host, view_);
        // A URL or file dropped on the map is not followed at all: the page
        // would refuse it anyway, and it is not the operator's link to open.
        page->settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        auto* channel = new QWebChannel(page);
        const QVariantMap config{
            {QStringLiteral("latitude"), settings.Latitude},
            {QStringLiteral("longitude"), settings.Longitude},
            {QStringLiteral("zoom"), settings.ZoomLevel},
            {QStringLiteral("zoomOnDblClick"), settings.ZoomOnDblClick},
            {QStringLiteral("locale"), settings.Locale},
            {QStringLiteral("tileUrl"), settings.TileUrl},
        };
        channel->registerObject(QStringLiteral("bridge"), new MapBridge(config, host, page));
        page->setWebChannel(channel);
        // A refused navigation ends as a load of its own address that stopped
        // (and as loadFinished(false)); only a failed load of the map page
        // itself is the map's failure.
        QObject::connect(page, &QWebEnginePage::loadingChanged, view_,
                         [host](const QWebEngineLoadingInfo& info) {
                             if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
                                 info.url() == MapPageUrl())
                                 host->BrowserFailed(
                                     QStringLiteral("The map page could not be loaded."));
                         });
        QObject::connect(
            page, &QWebEnginePage::renderProcessTerminated, view_,
            [host](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    host->PageProcessEnded(
                        QStringLiteral("The browser's page process ended (%1, exit code %2).")
                            .arg(TerminationText(status))
                            .arg(exitCode));
            });
        view_->setPage(page);
        page->load(MapPageUrl());
    }

    ~MapBrowser() override {
        delete view_; // the page goes with it, before the profile it uses
        delete profile_;
    }

    QWidget* Widget() override { return view_; }

    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
        if (view_)
            view_->page()->runJavaScript(script, [done](const QVariant& value) {
                if (done)
                    done(value);
            });
    }

    void ReloadPage() override {
        if (view_)
            view_->page()->load(MapPageUrl());
    }

    qint64 RenderProcessId() const override {
        return view_ ? view_->page()->renderProcessPid() : 0;
    }

private:
    QWebEngineProfile* profile_ = nullptr;
    QPointer<QWebEngineView> view_;
};

} // namespace

extern "C" Q_DECL_EXPORT IMapBrowser*
ZorvCreateMapBrowser(QWidget* parent, const TMapBrowserSettings& settings, IMapBrowserHost* host) {
    EnsureShareContext();
    return new MapBrowser(parent, settings, host);
}

#include "MapBrowser.moc"
