// Names: this layer's own, in Qt's style.
#pragma once

#include <QByteArray>
#include <QList>

namespace ibclient::ClientLibrary {

// Where Linux and Windows differ in loading the client library: ClientLibrary_unix.cpp and
// ClientLibrary_win.cpp. ClientApi holds the loaded table and decides when to load.

// The files tried in turn when no other is asked for. The first is the name the not-found
// message gives.
QList<QByteArray> defaultNames();

// The library, or nullptr when the file cannot be found or loaded.
void *open(const QByteArray &fileName);
// An entry point by its C name, or nullptr.
void *resolve(void *library, const char *name);
void close(void *library);

} // namespace ibclient::ClientLibrary
