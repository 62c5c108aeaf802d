/*
 * Translates between schema typing actions, numeric action types and the words shown for them. The
 * constructor finds the type by searching the table for the schema id, toTLaction goes back
 * through a switch, and userActionText reads the text from the same table. The row order therefore
 * has to match the constants in that switch.
 */
#include "base/objects/cvuseraction.h"

#include "core/applog.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

struct ActionRow
{
    quint32 typeId;
    // Marked for extraction here but stored untranslated; userActionText translates it on each
    // call, under the same "CVUserAction" context.
    const char* text;
};

// Indexed by the action type.
constexpr ActionRow Actions[] = {
    {tl::TL_sendMessageActionCancel::TypeId, ""},
    {tl::TL_sendMessageActionTyping::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "typing")},
    {tl::TL_sendMessageActionUploadPhoto::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "uploading photo")},
    {tl::TL_sendMessageActionUploadDocument::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "uploading document")},
    {tl::TL_sendMessageActionUploadAudio::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "uploading audio")},
    {tl::TL_sendMessageActionUploadVideo::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "uploading video")},
    {tl::TL_sendMessageActionRecordAudio::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "recording audio")},
    {tl::TL_sendMessageActionRecordVideo::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "recording video")},
    {tl::TL_sendMessageActionGeoLocation::TypeId, QT_TRANSLATE_NOOP("CVUserAction", "sending geolocation")},
};
// Follows the table, so an added row widens both the search and the range check by itself.
constexpr int ActionCount = int(sizeof(Actions) / sizeof(Actions[0]));

} // namespace

CVUserAction::CVUserAction(const tl::Ptr<tl::TLSendMessageAction>& action, int time)
    : m_time(time)
{
    // A null action is looked up as id 0, which leads to the log line below when no row has that
    // id.
    const quint32 id = action ? action->typeId() : 0;
    for (int type = 0; type < ActionCount; ++type) {
        if (Actions[type].typeId == id) {
            // The row number itself becomes the type: the typing action sits in row 1, so its type
            // is 1.
            m_type = type;
            return;
        }
    }
    log(nullptr, LogLevel::Info, 0, "CVUserAction::CVUserAction() unknown action type");
}

tl::Ptr<tl::TLSendMessageAction> CVUserAction::toTLaction() const
{
    switch (m_type) {
    case Cancel:
        return tl::Ptr<tl::TL_sendMessageActionCancel>::create();
    case Typing:
        return tl::Ptr<tl::TL_sendMessageActionTyping>::create();
    case UploadPhoto:
        return tl::Ptr<tl::TL_sendMessageActionUploadPhoto>::create();
    case UploadDocument:
        return tl::Ptr<tl::TL_sendMessageActionUploadDocument>::create();
    case UploadAudio:
        return tl::Ptr<tl::TL_sendMessageActionUploadAudio>::create();
    case UploadVideo:
        return tl::Ptr<tl::TL_sendMessageActionUploadVideo>::create();
    case RecordAudio:
        return tl::Ptr<tl::TL_sendMessageActionRecordAudio>::create();
    case RecordVideo:
        return tl::Ptr<tl::TL_sendMessageActionRecordVideo>::create();
    case GeoLocation:
        return tl::Ptr<tl::TL_sendMessageActionGeoLocation>::create();
    default:
        break;
    }
    log(nullptr, LogLevel::Info, 0, "CVUserAction::toTLaction() unknown action type");
    // An unknown type still yields a valid object, a cancel action, so callers get no null
    // pointer.
    return tl::Ptr<tl::TL_sendMessageActionCancel>::create();
}

QString userActionText(int type)
{
    // Row 0 is the cancel action and has no words. With nine rows, types 1 to 8 give a text, and
    // the upper bound keeps the index inside the table.
    if (type < 1 || type >= ActionCount) {
        return {};
    }
    return QCoreApplication::translate("CVUserAction", Actions[type].text);
}

} // namespace cvd::base
