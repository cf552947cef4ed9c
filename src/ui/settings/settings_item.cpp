/*
 * Builds settings rows and the maps the row view binds to, and parses the configuration's nested
 * additional rows from JSON, dropping any entry whose name is not text.
 */
#include "settings_item.h"

#include "ui/icons.h"
#include "utils/log.h"

#include <QJsonArray>
#include <QJsonDocument>

SettingsItem SettingsItem::material(const QString &title, const QString &subtitle, char32_t codePoint)
{
    SettingsItem item;
    item.title = title;
    item.subtitle = subtitle;
    item.icon = Icons::fromCodePoint(codePoint);
    item.iconFamily = Icons::MATERIAL_ICONS;
    return item;
}

SettingsItem SettingsItem::mdi(const QString &title, const QString &subtitle, char32_t codePoint)
{
    // Reuses material with code point 0, then overwrites the glyph and its family, so both
    // builders fill the same fields.
    SettingsItem item = material(title, subtitle, 0);
    item.icon = Icons::mdi(codePoint);
    item.iconFamily = Icons::MATERIAL_DESIGN_ICONS;
    return item;
}

QVariantMap SettingsItem::toMap() const
{
    // leadingResource goes out under the key "resource". tappable is computed from the tap
    // handlers each time the map is built.
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("iconFamily"), iconFamily},
            {QStringLiteral("resource"), leadingResource},
            {QStringLiteral("tappable"), tappable()}};
}

std::optional<AdditionalSettingsItem> AdditionalSettingsItem::fromJson(const QJsonObject &object)
{
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!name.isString()) return std::nullopt;
    AdditionalSettingsItem item;
    item.name = name.toString();
    // A missing or non-text icon or subtitle becomes an empty string.
    item.icon = object.value(QLatin1String("icon")).toString();
    item.subtitle = object.value(QLatin1String("subtitle")).toString();
    for (const QJsonValue &child : object.value(QLatin1String("children")).toArray()) {
        // Children are parsed recursively; a bad child is dropped without the warning that
        // top-level rows get.
        if (auto c = fromJson(child.toObject())) item.children.append(*c);
    }
    return item;
}

QList<AdditionalSettingsItem> AdditionalSettingsItem::listFromJson(const QString &json)
{
    QList<AdditionalSettingsItem> out;
    // A null answer gives no rows without logging; any other text that is not an array is logged.
    if (json.isNull()) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray()) {
        Log::warn(QStringLiteral("Additional settings are not a JSON array"));
        return out;
    }
    for (const QJsonValue &v : doc.array()) {
        if (auto item = fromJson(v.toObject())) out.append(*item);
        else Log::warn(QStringLiteral("An additional settings row without a name is left out"));
    }
    return out;
}
