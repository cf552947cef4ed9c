#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// The house-level lists and the visibility of single items. Lists of all
// items cannot change while a configuration is loaded and are cached;
// visibility can, and is asked every time.
class House {
public:
    // Ids in the host's order. onlyVisible asks "house::visible..." (not
    // cached); otherwise the cached list of all of them.
    [[nodiscard]] static QCoro::Task<QStringList> fixedScreens(bool onlyVisible = false);
    [[nodiscard]] static QCoro::Task<QStringList> floatingScreens(bool onlyVisible = false);
    // The floating screens the drawer lists; by default only the visible ones.
    [[nodiscard]] static QCoro::Task<QStringList> floatingScreensInMenu(bool onlyVisible = true);
    [[nodiscard]] static QCoro::Task<QStringList> schedulers(bool onlyVisible = false);

    [[nodiscard]] static QCoro::Task<bool> isVisible(QString id);
    [[nodiscard]] static QCoro::Task<bool> isStaticallyVisible(QString id);
    [[nodiscard]] static QCoro::Task<bool> isDynamicallyVisible(QString id);
    // Whether a group or widget shows a header line with its name; cached.
    [[nodiscard]] static QCoro::Task<bool> showHeader(QString id);

private:
    [[nodiscard]] static QCoro::Task<QStringList> list(QString visibleMethod, QString allMethod, bool onlyVisible);
};
