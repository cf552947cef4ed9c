#pragma once

#include <QObject>
#include <QQmlEngine>

// State of the launcher's pages. For now the home page shows the brand's
// launcher logo; once shown it gives the start-up signal a second later.
class LauncherScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    static constexpr int kStartupDelayMs = 1000;

    // Called when the page is first shown.
    Q_INVOKABLE void init();
};
