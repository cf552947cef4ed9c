#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The host core's "navigate::url": a link the app was opened with, carried
// out once start-up has finished.
class Navigate {
public:
    static inline const QString kMethod = QStringLiteral("navigate::url");
    static inline const QString kIdMarker = QStringLiteral("/id/C-");

    // The inbound call on the dispatcher (after MC::init).
    static void registerInbound();

    // Opens the portal login or the configuration an identity link names.
    static QCoro::Task<void> url(QString url);
    // The configuration ID of an identity link ("C-" and what follows the last
    // "/id/C-"); null when the link is none.
    [[nodiscard]] static QString configIdOf(const QString &url);
};
