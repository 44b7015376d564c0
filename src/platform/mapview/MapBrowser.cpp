// The browser module of the map view: Qt WebEngine showing the map page from
// the resources, with a web channel that carries the page's events back.
// Loaded by the view the first time it is shown (see platform/MapBrowser.h).
#include <QCoreApplication>
#include <QDesktopServices>
#include <QOpenGLContext>
#include <QPointer>
#include <QVariantMap>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/MapBrowser.h"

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

// The page's end of the channel: its settings, and its events for the view.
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

private:
    QVariantMap config_;
    IMapBrowserHost* host_;
};

// The map page stays put: a link in it (the tile licence's) opens in the
// desktop's own browser instead of replacing the map.
class MapPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (url.scheme() == QLatin1String("qrc"))
            return true;
        if (type == NavigationTypeLinkClicked && isMainFrame)
            QDesktopServices::openUrl(url);
        return false;
    }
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
        auto* page = new MapPage(profile_, view_);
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
        QObject::connect(page, &QWebEnginePage::loadFinished, view_, [host](bool ok) {
            if (!ok)
                host->BrowserFailed(QStringLiteral("The map page could not be loaded."));
        });
        QObject::connect(
            page, &QWebEnginePage::renderProcessTerminated, view_,
            [host](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    host->BrowserFailed(
                        QStringLiteral("The browser's page process ended (exit code %1).")
                            .arg(exitCode));
            });
        view_->setPage(page);
        page->load(QUrl(QStringLiteral("qrc:/zorvmap/map.html")));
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
