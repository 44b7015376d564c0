'use strict';
// The map of the "Maps" tab: OpenStreetMap tiles at the console's start view
// (or where the operator left it, when the page is loaded again), nothing
// drawn on top. A double-click reports the point under the cursor.

new QWebChannel(qt.webChannelTransport, (channel) => start(channel.objects.bridge));

function start(bridge) {
  const config = bridge.config;
  const source = new ol.source.OSM({
    url: config.tileUrl,
    // the tiles are only shown, never read back, so no CORS headers are needed
    crossOrigin: null,
    // required by the tile licence, always visible
    attributions:
      '© <a href="https://www.openstreetmap.org/copyright">OpenStreetMap</a> contributors',
  });
  const map = new ol.Map({
    target: 'map',
    layers: [new ol.layer.Tile({source})],
    controls: ol.control.defaults.defaults({attributionOptions: {collapsible: false}}),
    interactions: ol.interaction.defaults.defaults({doubleClickZoom: config.zoomOnDblClick}),
    view: new ol.View({
      center: ol.proj.fromLonLat([config.longitude, config.latitude]),
      zoom: config.zoom,
    }),
  });
  window.zorvMap = map;

  // A tile server that cannot be reached leaves the map blank: say so.
  const note = document.getElementById('note');
  let loaded = 0;
  source.on('tileloadend', () => {
    loaded++;
    note.hidden = true;
  });
  source.on('tileloaderror', () => {
    if (loaded > 0) return;
    let host = config.tileUrl;
    try {
      host = new URL(config.tileUrl.replace(/[{}]/g, '')).host;
    } catch (e) {}
    note.textContent = 'The map tiles could not be loaded from ' + host + '.';
    note.hidden = false;
  });

  map.once('rendercomplete', () => bridge.mapDrawn());
  // Where the operator left the map, so that a page loaded again (after its
  // process ended) comes back there.
  map.on('moveend', () => {
    const view = map.getView();
    const [longitude, latitude] = ol.proj.toLonLat(view.getCenter());
    bridge.viewChanged(latitude, longitude, view.getZoom());
  });
  map.on('dblclick', (event) => {
    const [longitude, latitude] = ol.proj.toLonLat(event.coordinate);
    bridge.mapDblClick(latitude, longitude);
  });
}

// The view as it stands, for checks from the console.
function zorvView() {
  const map = window.zorvMap;
  if (!map) return null;
  const view = map.getView();
  const [longitude, latitude] = ol.proj.toLonLat(view.getCenter());
  return {
    zoom: view.getZoom(),
    latitude,
    longitude,
    animating: view.getAnimating(),
    layers: map.getLayers().getLength(),
    overlays: map.getOverlays().getLength(),
  };
}
