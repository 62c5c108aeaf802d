/*
 * Builds the media objects that ItemFixture::message() takes as its last argument, with the photo
 * and geo helpers of the fixture. Documents, audio and gifs carry only their description, not
 * their content. Gallery, gif, document, audio and web page ids come from static counters that run
 * on for the whole process, so such an id depends on the calls made before.
 */
#pragma once

#include "itemfixture.h"
#include "tl/core/tlptr.h"

// Schema media of every kind the history items show, as the tests need them.
namespace itemtesting {

// Two calls with the default id describe the same photo id, so pass one when a test needs distinct
// photos. With cached off only the location comes and there are no bytes to show at once.
inline tl::Ptr<tl::TLMessageMedia> photoMedia(int width, int height, bool cached = true, qint64 id = 500)
{
    auto media = tl::Ptr<tl::TL_messageMediaPhoto>::create();
    media->photo = schemaPhoto(id, {photoSize("x", width, height, cached)});
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> galleryMedia(const QList<QSize>& sizes)
{
    static qint64 id = 900;
    auto media = tl::Ptr<tl::TL_messageMediaPhotoGallery>::create();
    for (const QSize& size : sizes) {
        // Hides the parameter of the same name; the loop already runs over the outer list. An
        // empty QSize leaves the photo without sizes.
        QList<tl::Ptr<tl::TLPhotoSize>> sizes;
        if (!size.isEmpty()) {
            // The hue is taken before the id grows: the first photo has id 901 and hue 900 * 47 %
            // 360 = 180, the next one hue 227, so neighbours differ in colour.
            sizes.append(photoSize("x", size.width(), size.height(), true,
                                   QColor::fromHsv(int(id * 47 % 360), 120, 200)));
        }
        media->photos.append(schemaPhoto(++id, sizes));
    }
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> giphyMedia(int width, int height, bool withSize, bool sticker = false)
{
    static int id = 0;
    auto media = tl::Ptr<tl::TL_messageMediaGiphy>::create();
    media->id = QStringLiteral("gif-%1").arg(++id);
    media->isSticker = sticker;
    if (withSize) {
        auto size = tl::Ptr<tl::TL_giphyResourceSize>::create();
        size->type = "s";
        // Names under .invalid are reserved and do not resolve, so nothing can be fetched from
        // here.
        size->url = "https://gif.invalid/a.mp4";
        size->file = tl::Ptr<tl::TL_fileLocation>::create();
        size->width = width;
        size->height = height;
        size->fileSize = 1000;
        media->sizes.append(size);
    }
    return media;
}

// A document of 4096 bytes with its name, and a thumbnail or a text preview when given.
inline tl::Ptr<tl::TLMessageMedia> documentMedia(const char* mime, const QString& name, const QSize& thumb,
                                                 const QString& preview = {})
{
    static qint64 id = 700;
    auto document = tl::Ptr<tl::TL_document>::create();
    document->id = ++id;
    document->mimeType = mime;
    document->size = 4096;
    document->doctype = tl::Ptr<tl::TL_documentTypeFile>::create();
    // A QSize is empty when either side is 0 or less, so a default QSize() leads to the empty
    // photo size, not to a null pointer. A preview can be added in both cases.
    if (!thumb.isEmpty()) {
        document->thumb = photoSize("s", thumb.width(), thumb.height(), true, QColor(60, 120, 200));
    } else {
        document->thumb = tl::Ptr<tl::TL_photoSizeEmpty>::create();
    }
    auto file = tl::Ptr<tl::TL_documentAttributeFilename>::create();
    file->fileName = name;
    document->attributes.append(file);
    if (!preview.isEmpty()) {
        auto text = tl::Ptr<tl::TL_documentAttributeTextPreview>::create();
        text->text = preview;
        document->attributes.append(text);
    }
    auto media = tl::Ptr<tl::TL_messageMediaDocument>::create();
    media->document = document;
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> audioMedia(int duration)
{
    static qint64 id = 800;
    auto audio = tl::Ptr<tl::TL_audio>::create();
    audio->id = ++id;
    audio->duration = duration;
    audio->mimeType = "audio/ogg";
    audio->size = 3000;
    auto media = tl::Ptr<tl::TL_messageMediaAudio>::create();
    media->audio = audio;
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> webpageMedia(const QSize& image)
{
    static qint64 id = 300;
    auto page = tl::Ptr<tl::opengraph::TL_webPage>::create();
    page->id = ++id;
    page->title = "News of the day";
    page->description = "What happened, told in a few short lines.";
    page->url = QStringLiteral("https://news.invalid/%1").arg(id);
    // The first page gets id 301 and its picture photo id 5301. The picture comes with its bytes,
    // so image needs real dimensions.
    page->image =
        schemaPhoto(id + 5000, {photoSize("full", image.width(), image.height(), true, QColor(90, 160, 90))});
    auto media = tl::Ptr<tl::TL_messageMediaWebPage>::create();
    media->webPage = page;
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> keyboardMedia(const QList<QStringList>& rows)
{
    auto keyboard = tl::Ptr<tl::ui::TL_keyboardInline>::create();
    // Starts over in every call and counts ordinary buttons only, across the rows. The rows {A,
    // ~B} and {C} give A the id 41, a link button labelled B without an id, and C the id 42.
    qint32 id = 40;
    for (const QStringList& labels : rows) {
        auto row = tl::Ptr<tl::ui::TL_buttonsRow>::create();
        for (const QString& label : labels) {
            if (label.startsWith(QLatin1Char('~'))) {
                auto button = tl::Ptr<tl::ui::TL_buttonOpenUrl>::create();
                button->label = label.mid(1);
                button->url = "https://a.invalid";
                row->buttons.append(button);
            } else {
                auto button = tl::Ptr<tl::ui::TL_buttonOrdinary>::create();
                button->id = ++id;
                button->label = label;
                row->buttons.append(button);
            }
        }
        keyboard->buttonsRows.append(row);
    }
    auto media = tl::Ptr<tl::TL_messageMediaKeyboard>::create();
    media->keyboard = keyboard;
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> multiChoiceMedia(const QStringList& titles)
{
    auto choice = tl::Ptr<tl::ui::TL_multiChoiceInline>::create();
    // Item ids are c1, c2 and so on, from c1 again in each call.
    int n = 0;
    for (const QString& title : titles) {
        auto item = tl::Ptr<tl::ui::TL_choiceItem>::create();
        item->id = QStringLiteral("c%1").arg(++n);
        item->title = title;
        choice->items.append(item);
    }
    auto media = tl::Ptr<tl::TL_messageMediaMultiChoice>::create();
    media->choice = choice;
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> geoMedia(double latitude, double longitude)
{
    auto media = tl::Ptr<tl::TL_messageMediaGeo>::create();
    media->geo = schemaGeo(latitude, longitude);
    return media;
}

inline tl::Ptr<tl::TLMessageMedia> contactMedia(const QString& phone, const QString& email)
{
    auto media = tl::Ptr<tl::TL_messageMediaContact>::create();
    media->firstName = "Carol";
    media->lastName = "Dunn";
    media->phoneNumber = phone;
    media->email = email;
    // Neither of the users that ItemFixture itself adds, whose ids are 1 and 7.
    media->userId = 55;
    return media;
}

} // namespace itemtesting
