#include "gui/startup/sentcodeinfo.h"

#include "core/applog.h"
#include "tl/generated/auth.h"

#include <QCoreApplication>

namespace cvd::gui {

QString codeDeliveryTypeName(int type)
{
    switch (type) {
    case Sms:
        return QCoreApplication::translate("StartupScreen", "Send SMS");
    case VoiceCall:
        return QCoreApplication::translate("StartupScreen", "Voice call");
    case ServiceMessage:
        return QCoreApplication::translate("StartupScreen", "Send service message");
    default:
        return QCoreApplication::translate("StartupScreen", "Unknown");
    }
}

bool SentCodeInfo::fromSentCode(const tl::auth::TLSentCode& sent, SentCodeInfo* info)
{
    // The answer is read by its abstract type; anything but the one constructor is refused here
    // instead of throwing inside the answer's slot.
    if (sent.typeId() != tl::auth::TL_sentCode::TypeId) {
        return false;
    }
    SentCodeInfo made;
    made.phoneRegistered = sent.phoneRegistered;
    made.phoneCodeHash = sent.phoneCodeHash.toQString();
    made.retryTimeout = sent.retryTimeout;
    made.deliveryTypes = QBitArray(3);
    for (const auto& type : sent.availableDeliveryTypes) {
        const quint32 id = type ? type->typeId() : 0;
        if (id == tl::auth::TL_authCodeDeliveryTypeSMS::TypeId) {
            made.deliveryTypes.setBit(Sms);
        } else if (id == tl::auth::TL_authCodeDeliveryTypePhoneCall::TypeId) {
            made.deliveryTypes.setBit(VoiceCall);
        } else if (id == tl::auth::TL_authCodeDeliveryTypeQuenmark::TypeId) {
            made.deliveryTypes.setBit(ServiceMessage);
        } else {
            log(nullptr, LogLevel::Warn, 0, "unknown auth code delivery type");
        }
    }
    *info = made;
    return true;
}

} // namespace cvd::gui
