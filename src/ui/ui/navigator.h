#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

// A navigator over a StackView: the root navigator of the window, and the
// nested navigator of every page that has one.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    using QObject::QObject;

    // The window's root navigator (the one registered with setRoot).
    [[nodiscard]] static Navigator *root();
    Q_INVOKABLE void makeRoot();

    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    [[nodiscard]] int depth() const;

    Q_INVOKABLE void push(const QUrl &page, const QVariantMap &properties = {});
    Q_INVOKABLE void pushReplacement(const QUrl &page, const QVariantMap &properties = {});
    // Drops every page and shows `page` alone.
    Q_INVOKABLE void replaceAll(const QUrl &page, const QVariantMap &properties = {});
    Q_INVOKABLE bool pop();
    [[nodiscard]] Q_INVOKABLE bool canPop() const { return depth() > 1; }
    // The page on top, or nullptr.
    [[nodiscard]] Q_INVOKABLE QQuickItem *currentPage() const;

Q_SIGNALS:
    void viewChanged();
    void depthChanged();

private:
    QPointer<QQuickItem> m_view;
};
