#pragma once

#include "model/type.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariant>

#include <optional>

// Sizes a tile's content that wants the width or the height of the screen
// (images, documents, schemas, charts): the screen less the page's bars.
class SizedWidgetState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The "theme::dots" option, read once; used from the next layout on.
    Q_PROPERTY(bool dots READ dots NOTIFY dotsChanged)
public:
    explicit SizedWidgetState(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] bool dots() const { return m_dots; }

    // What the bottom of the page takes: the system inset and the padding,
    // more when the page dots and a connection warning share it.
    [[nodiscard]] static double bottomReserve(double bottomInset, int padding, bool dots, bool connectionProblem);
    // The page's app bar (105 when it has none) and the padding.
    [[nodiscard]] static double topReserve(std::optional<double> appBarHeight, int padding);
    // The screen height less both reserves, at least 100.
    [[nodiscard]] static double availableHeight(double screenHeight, double top, double bottom);

    // For the view: the available height now. appBarHeight undefined: none.
    Q_INVOKABLE [[nodiscard]] double available(double screenHeight, double bottomInset, const QVariant &appBarHeight,
                                               bool connectionProblem) const;
    Q_INVOKABLE [[nodiscard]] bool connectionProblem() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void dotsChanged();

private:
    [[nodiscard]] QCoro::Task<void> readDots();

    bool m_dots = false;
};
