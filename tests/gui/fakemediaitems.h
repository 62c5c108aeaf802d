#pragma once

#include "gui/text/documentitem.h"
#include "gui/text/photoitem.h"
#include "mmedia/mediatrackbase.h"

#include <QList>
#include <QSharedPointer>

#include <utility>

// A document item that hands out its document and, when given one, the track it plays from.
class FakeDocumentItem : public cvd::base::DocumentItem
{
public:
    FakeDocumentItem(cvd::base::CVDocumentMedia* document, bool playable)
        : m_document(document)
        , m_playable(playable)
    {}
    cvd::base::CVDocumentMedia* document() const override { return m_document; }
    bool isPlayable() const override { return m_playable; }
    QSharedPointer<cvd::mmedia::MediaTrackBase> playbackTrack() override { return track; }

    QSharedPointer<cvd::mmedia::MediaTrackBase> track;

private:
    cvd::base::CVDocumentMedia* m_document;
    bool m_playable;
};

// A photo or gallery item that counts its repaints.
class FakePhotoItem : public cvd::base::PhotoItem
{
public:
    explicit FakePhotoItem(QList<cvd::base::CVPhotoMedia*> photos)
        : m_photos(std::move(photos))
    {}
    QList<cvd::base::CVPhotoMedia*> photos() const override { return m_photos; }
    void requestUpdate() override { ++updates; }

    int updates = 0;

private:
    QList<cvd::base::CVPhotoMedia*> m_photos;
};
