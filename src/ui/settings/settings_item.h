#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// One settings row: an icon (or a resource picture as its leading view), the
// bold title, an optional subtitle and what a tap does. `onTap` runs first
// and is waited for; then `onTapped`, which is handed a function that rebuilds
// the row's page.
struct SettingsItem {
    using Tap = std::function<QCoro::Task<void>(QQuickItem *context)>;
    QString title;
    QString subtitle;                // none when empty
    QString icon;                    // a glyph of `iconFamily`
    QString iconFamily;
    QString leadingResource;         // a resource picture instead of the icon
    Tap onTap;
    std::function<void(const std::function<void()> &rebuild)> onTapped;

    // A row led by a glyph of "Material Icons" or of "Material Design Icons".
    [[nodiscard]] static SettingsItem material(const QString &title, const QString &subtitle, char32_t codePoint);
    [[nodiscard]] static SettingsItem mdi(const QString &title, const QString &subtitle, char32_t codePoint);

    [[nodiscard]] bool tappable() const { return bool(onTap) || bool(onTapped); }
    // What the row view binds to: title, subtitle, icon, iconFamily, resource, tappable.
    [[nodiscard]] QVariantMap toMap() const;
};

// A row of the about pages defined by the configuration.
struct AdditionalSettingsItem {
    QString icon;      // a resource name, may be empty
    QString name;      // a configuration text
    QString subtitle;  // a configuration text, may be empty
    QList<AdditionalSettingsItem> children;

    // Null when the object is not of that shape (a name that is no text).
    [[nodiscard]] static std::optional<AdditionalSettingsItem> fromJson(const QJsonObject &object);
    // The rows of a "config::additionalSettings" answer; null or not an array gives none.
    [[nodiscard]] static QList<AdditionalSettingsItem> listFromJson(const QString &json);
};
