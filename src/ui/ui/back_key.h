#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

// The platform's back for the whole window: the back key of phones and, on a
// desktop, Escape, which desktop users expect to do the same. Back closes the
// topmost open popup (dialog, drawer, menu, picker) when it closes on Escape,
// and does nothing while one that must not be dismissed is open; otherwise
// what has the focus takes it (a page's Keys.onBackPressed), else the page on
// top of the root navigator, else the root navigator pops its top page.
class BackKey : public QObject {
    Q_OBJECT
public:
    // Handles back for `window` from now on (the filter lives as the window's child).
    static void install(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BackKey(QQuickWindow *window);
    [[nodiscard]] bool isBack(const QKeyEvent *event) const;
    void goBack();

    QPointer<QQuickWindow> m_window;
    bool m_delivering = false;
};
