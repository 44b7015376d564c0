#pragma once
// The seam between the map view in the window and the browser that draws the
// map. The browser (Qt WebEngine, a few hundred megabytes with its helper
// processes) lives in a module of its own that the view loads the first time
// it is shown, so the console starts and runs without it until then.
#include <QString>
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
    // The first complete drawing of the map, tiles included.
    virtual void MapDrawn() = 0;
    // The browser could not start, or its page could not be shown.
    virtual void BrowserFailed(const QString& why) = 0;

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
};

// The one entry point of the browser module, looked up by this name.
#define ZORV_MAP_BROWSER_ENTRY "ZorvCreateMapBrowser"
using CreateMapBrowserFunction = IMapBrowser* (*)(QWidget* parent,
                                                  const TMapBrowserSettings& settings,
                                                  IMapBrowserHost* host);
