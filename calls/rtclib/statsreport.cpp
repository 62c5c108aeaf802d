#include "calls/rtclib/statsreport.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace cvd::rtclib::detail {

namespace {

QJsonObject toObject(const GstStructure* structure);

QJsonValue toValue(const GValue* value)
{
    const GType type = G_VALUE_TYPE(value);
    switch (G_TYPE_FUNDAMENTAL(type)) {
    case G_TYPE_STRING:
        return QString::fromUtf8(g_value_get_string(value));
    case G_TYPE_BOOLEAN:
        return bool(g_value_get_boolean(value));
    case G_TYPE_INT:
        return g_value_get_int(value);
    case G_TYPE_UINT:
        return double(g_value_get_uint(value));
    case G_TYPE_INT64:
        return double(g_value_get_int64(value));
    case G_TYPE_UINT64:
        return double(g_value_get_uint64(value));
    case G_TYPE_FLOAT:
        return double(g_value_get_float(value));
    case G_TYPE_DOUBLE:
        return g_value_get_double(value);
    case G_TYPE_ENUM:
        if (const GEnumValue* named = g_enum_get_value(static_cast<GEnumClass*>(g_type_class_peek(type)),
                                                       g_value_get_enum(value))) {
            return QString::fromUtf8(named->value_nick);
        }
        return g_value_get_enum(value);
    default:
        break;
    }
    if (GST_VALUE_HOLDS_STRUCTURE(value)) {
        return toObject(gst_value_get_structure(value));
    }
    gchar* text = gst_value_serialize(value);
    const QJsonValue serialised = text ? QJsonValue(QString::fromUtf8(text)) : QJsonValue();
    g_free(text);
    return serialised;
}

QJsonObject toObject(const GstStructure* structure)
{
    QJsonObject object;
    if (!structure) {
        return object;
    }
    gst_structure_foreach(
        structure,
        [](GQuark field, const GValue* value, gpointer data) -> gboolean {
            static_cast<QJsonObject*>(data)->insert(QString::fromUtf8(g_quark_to_string(field)),
                                                    toValue(value));
            return TRUE;
        },
        &object);
    return object;
}

} // namespace

std::string statsReportJson(const GstStructure* stats)
{
    return QJsonDocument(toObject(stats)).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace cvd::rtclib::detail
