#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QQuickItem>

#include <optional>
#include <utility>

// A library or data set the app is built from.
struct Library {
    QString name;
    QString copyright;
    QString license; // a licence id
    [[nodiscard]] static std::optional<Library> fromJson(const QJsonObject &object);
    [[nodiscard]] static QList<Library> listFromJson(const QString &json);
};

class AboutSettings {
public:
    static inline const QUrl kDialog{QStringLiteral("qrc:/Veltrano/settings/LibraryDialog.qml")};
    // Loads the licences once per process.
    static QCoro::Task<void> init();
    [[nodiscard]] static QString licenseName(const QString &id);
    [[nodiscard]] static QString licenseText(const QString &id);
    static QCoro::Task<void> showLibraryDialog(QQuickItem *context, Library library);
    static void reset() { s_licenses.reset(); }

private:
    static inline std::optional<QHash<QString, std::pair<QString, QString>>> s_licenses;
};
