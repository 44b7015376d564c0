#pragma once
// The seam between the map view in the window and the browser that draws the
// map. The browser (Qt WebEngine, a few hundred megabytes with its helper
// processes) lives in a module of its own that the view loads the first time
// it is shown, so the console starts and runs without it until then.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

struct TMapBrowserSettings {
    double Latitude = 0;  // centre at start, degrees
    double Longitude = 0; // centre at start, degrees
    int ZoomLevel = 0;
    bool ZoomOnDblClick = true;
    QString Locale;    // "en-US"
    QString TileUrl;   // template with {z}, {x} and {y}
    QString UserAgent; // added to the browser's own, for the tile service
};

// What the browser reports, on the window thread.
class IMapBrowserHost {
public:
    virtual void MapDblClick(double latitude, double longitude) = 0;
    // The map page's first complete drawing, tiles included: once after the
    // page was loaded, and once after every time it was loaded again.
    virtual void MapDrawn() = 0;
    // The browser could not start, or the map page itself could not be
    // loaded. A navigation away from the map that the page refuses (a clicked
    // link) is not a failure: the map stays as it was.
    virtual void BrowserFailed(const QString& why) = 0;
    // The page's render process ended abnormally (crashed, killed, out of
    // memory): the view is blank until the page is loaded again.
    virtual void PageProcessEnded(const QString& why) = 0;
    // The operator clicked a link in the map (the tile licence's): it is meant
    // for the desktop's own browser.
    virtual void OpenLink(const QUrl& url) = 0;

protected:
    ~IMapBrowserHost() = default;
};

class IMapBrowser {
public:
    virtual ~IMapBrowser() = default;
    // The browser's widget; the view owns it.
    virtual QWidget* Widget() = 0;
    // Runs a script in the map page; `done` gets its result.
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Loads the map page again, centred and zoomed as the operator last left it.
    virtual void ReloadPage() = 0;
    // The process id of the page's render process; 0 while there is none.
    virtual qint64 RenderProcessId() const = 0;
};

// The one entry point of the browser module, looked up by this name.
#define ZORV_MAP_BROWSER_ENTRY "ZorvCreateMapBrowser"
using CreateMapBrowserFunction = IMapBrowser* (*)(QWidget* parent,
                                                  const TMapBrowserSettings& settings,
                                                  IMapBrowserHost* host);
