#pragma once
// The map view: an OpenStreetMap map drawn by OpenLayers in an embedded
// browser. The browser starts the first time the view is shown, already at
// the default centre and zoom; until then the view is a plain panel. If the
// browser cannot start, the view says why in one message and the rest of the
// console carries on. When the page's render process ends, the page is loaded
// again where the operator left it, up to PageReloadsInARow times without a
// drawn map in between; then the view says why.
#include <QElapsedTimer>
#include <QFrame>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/map/MapBrowser.h"

class TLabel;
class QVBoxLayout;

struct TMapsCoordinate {
    double Latitude = 0;
    double Longitude = 0;
};

struct TMapsEventData {
    TMapsCoordinate Coordinate;
};

class TTMSFNCOpenLayers : public QFrame, private IMapBrowserHost {
    Q_OBJECT
public:
    struct TOptions {
        double DefaultLatitude = 0;
        double DefaultLongitude = 0;
        int DefaultZoomLevel = 0;
        bool ZoomOnDblClick = true;
        QString Locale;
    };

    explicit TTMSFNCOpenLayers(QWidget* parent = nullptr);
    ~TTMSFNCOpenLayers() override;

    // ZORVDESK_TILE_URL when set, otherwise the OpenStreetMap tile service.
    static QString DefaultTileUrl();
    // Where the browser module is looked for: ZORVDESK_MAP_MODULE when set,
    // otherwise beside the program.
    static QString DefaultModulePath();

    // A render process that ends again and again fails for a cause that stays
    // (memory, graphics, a broken installation): more tries only repeat it.
    static constexpr int PageReloadsInARow = 3;

    TOptions Options;
    QString TileUrl = DefaultTileUrl();
    QString ModulePath = DefaultModulePath();
    std::function<void(QObject* sender, const TMapsEventData& eventData)> OnMapDblClick;
    // Opens a link clicked in the map (the tile licence's) outside the console:
    // the desktop's browser.
    std::function<void(const QUrl& url)> OpenExternally;

    // Null until the browser has started (and again after it failed).
    IMapBrowser* Browser() const { return browser_.get(); }
    bool IsDrawn() const { return drawn_; }
    // The message shown instead of the map; empty while all is well.
    QString FailureText() const;

signals:
    void MapReady(); // the map is drawn: at start, and after each reload of its page
    void BrowserStartFailed(QString why); // the message the view now shows

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StartBrowser();
    void ShowFailure(const QString& message);
    void MapDblClick(double latitude, double longitude) override;
    void MapDrawn() override;
    void BrowserFailed(const QString& why) override;
    void PageProcessEnded(const QString& why) override;
    void OpenLink(const QUrl& url) override;

    QVBoxLayout* layout_;
    TLabel* note_;
    std::unique_ptr<IMapBrowser> browser_;
    QElapsedTimer sinceShown_; // for ZORVDESK_REPORT_STARTUP
    QString failure_;
    bool started_ = false;
    bool drawn_ = false;
    bool reported_ = false; // the start-up time, once
    int reloadsInARow_ = 0; // since the map was last drawn
};
