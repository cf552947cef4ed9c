#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <functional>

class QQuickItem;

// The menu at the end of each configuration card of the launcher: rename the
// configuration, copy its ID, redo its connection settings, delete it. Each
// action is one or a few host calls, then (where the list changes) a fresh
// launcher. The button (ConfigMenuButton.qml) binds to this singleton.
class ConfigMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
public:
    static inline const QString RENAME = QStringLiteral("rename");
    static inline const QString COPY_ID = QStringLiteral("copyId");
    static inline const QString CONNECTION_SETTINGS = QStringLiteral("connectionSettings");
    static inline const QString DELETE = QStringLiteral("delete");

    struct Entry {
        QString id;
        QString caption; // translated
        QString icon;    // name in the Material Icons font
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static ConfigMenu *instance();
    static ConfigMenu *create(QQmlEngine *, QJSEngine *) { return instance(); }

    // The entries for a configuration in this edition, in menu order.
    [[nodiscard]] static QList<Entry> entries(const QString &configId);
    // Of the menu button and of every entry's icon.
    [[nodiscard]] static QColor iconColor();

    // The actions. Each dialog has the ID as its title; "Cancel" just closes
    // it. A failing host call stops the action where it is: the dialog stays
    // open, the launcher stays, the error goes to the uncaught-error report.
    static QCoro::Task<void> rename(QQuickItem *context, QString configId, QString label);
    static QCoro::Task<void> copyId(QString configId);
    static QCoro::Task<void> connectionSettings(QQuickItem *context, QString configId);
    static QCoro::Task<void> remove(QQuickItem *context, QString configId, QString label);

    // For the view: entries as [{id, caption, icon}], and starting an entry's
    // action (`label` null or undefined when the configuration has none).
    Q_INVOKABLE [[nodiscard]] QVariantList menuEntries(const QString &configId) const;
    Q_INVOKABLE void choose(QQuickItem *context, const QString &entry, const QString &configId, const QVariant &label);

    // Replaces the current screen by a new launcher on "/launcher/"; tests
    // put a recorder here.
    static std::function<void(QQuickItem *context)> openFreshLauncher;

private:
    ConfigMenu() = default;
};
