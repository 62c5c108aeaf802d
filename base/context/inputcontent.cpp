#include "base/context/inputcontent.h"

#include "tl/generated/messages.h"
#include "tl/generated/tl.h"

namespace cvd::base {

QSharedPointer<tl::messages::TL_richText> plainRichText(const QString& text)
{
    auto rich = QSharedPointer<tl::messages::TL_richText>::create();
    rich->text = text;
    return rich;
}

QSharedPointer<tl::messages::TLInputMessageContent>
inputContent(const QString& text, const QSharedPointer<tl::TLInputMedia>& media)
{
    if (media.isNull()) {
        auto content = QSharedPointer<tl::messages::TL_inputMessageContentText>::create();
        content->text = plainRichText(text);
        return content;
    }
    auto content = QSharedPointer<tl::messages::TL_inputMessageContentMedia>::create();
    content->text = plainRichText(text);
    content->media = media;
    return content;
}

} // namespace cvd::base
