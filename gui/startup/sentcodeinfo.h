#pragma once

#include <QBitArray>
#include <QString>

namespace tl::auth {
class TLSentCode;
}

namespace cvd::gui {

// How a one-time code reaches the user; the value indexes SentCodeInfo::deliveryTypes.
enum CodeDeliveryType
{
    Sms = 0,
    VoiceCall = 1,
    ServiceMessage = 2,
};

// The button text of a delivery type, "Unknown" for any other value.
QString codeDeliveryTypeName(int type);

// The code the server sent for a phone number, as the sign-in pages share it.
struct SentCodeInfo
{
    bool phoneRegistered = false;
    QString code;
    QString phoneCodeHash;
    int retryTimeout = 0;
    QBitArray deliveryTypes;

    // False, with the record untouched, when the answer is not a sent code.
    static bool fromSentCode(const tl::auth::TLSentCode& sent, SentCodeInfo* info);

    bool hasNoDeliveryType() const { return deliveryTypes.count(true) == 0; }
    bool hasNoCodeHash() const { return phoneCodeHash.isEmpty(); }
    bool canDeliverBy(int type) const
    {
        return type >= 0 && type < deliveryTypes.size() && deliveryTypes.testBit(type);
    }
};

} // namespace cvd::gui
