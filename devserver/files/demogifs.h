#pragma once

#include "devserver/discovery/pinnedfilehost.h"
#include "devserver/files/gifcatalogue.h"

#include <QString>

#include <memory>

namespace cvd::devserver {

class FixtureTable;

// The demo's GIF search: a dozen small animated GIFs made at start, found by their names ("cat"
// finds three of them) and all trending, their files on an HTTPS stand-in of their own whose
// certificate a client pins.
class DemoGifs
{
public:
    static constexpr int Count = 12;
    static constexpr int Width = 120;
    static constexpr int Height = 80;
    static constexpr int Frames = 4;

    explicit DemoGifs(FixtureTable* fixtures);

    // Starts the file server on the loopback address and lists the GIFs; false when it cannot listen.
    bool start();

    // The host of the files' addresses, which the deployment names as the GIF service's.
    QString host() const;
    // SHA-256 of the file server's certificate, hexadecimal.
    QString certificateDigest() const { return m_host.certificateDigest(); }
    QString certificateKeyPin() const { return m_host.certificateKeyPin(); }
    GifCatalogue* catalogue() const { return m_catalogue.get(); }

private:
    PinnedFileHost m_host;
    std::unique_ptr<GifCatalogue> m_catalogue;
    FixtureTable* m_fixtures;
};

} // namespace cvd::devserver
