/*
 * Builds a QML window whose Navigator creates its root page, with a FakeHost wired in as the UI
 * channel and stubbed replies for language, translations, fixed screens and notification
 * permission. setUp must run before the other members: page, route, state and depth read the
 * Navigator's root, and argsOf, calledInOrder and flow dereference host. tearDown releases the
 * window, engine and host and clears the desktop override. The static accessors read the root
 * navigator's current page, while the call helpers filter the host's recorded calls by method
 * name.
 */
#pragma once
// A window with a root navigator and a FakeHost behind the bridge, for the
// launcher's tests: open a route, follow the pages, read the calls.
#include "fake_host.h"
#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "screens/launcher_look.h"
#include "screens/launcher_screen.h"
#include "ui/app_style.h"
#include "ui/navigator.h"
#include "ui/toast.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_thread.h"

#include <QAbstractItemModel>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

class LauncherFixture {
public:
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> window;

    void setUp(const QString &brand = QStringLiteral("VELTRANO"), bool registration = false)
    {
        // Global singletons are reset before the host exists, so no brand, theme, session or
        // translation state carries over from an earlier test.
        GC::resetForTest();
        GC::setDesktopOverride(true);
        AppBrand::setForTest(brand, registration);
        AppStyle::instance()->refresh();
        LauncherLook::instance()->refresh();
        ConfigTheme::resetForTest();
        LauncherSession::reset();
        Translation::systemTranslations.clear();
        host = std::make_unique<FakeHost>();
        MC::init(host->uiChannel());
        Toast::instance()->dismiss();
        // These replies are registered before the component is created, so they are already in
        // place for any host calls made while the window and its root page are built.
        host->reply(QStringLiteral("translations::systemLanguage"), QStringLiteral("en"));
        host->reply(QStringLiteral("translations::systemTranslations"), QStringLiteral("{}"));
        host->reply(QStringLiteral("house::fixedScreens"), QStringLiteral("[]"));
        host->reply(QStringLiteral("gc::notificationPermission"), QStringLiteral("Authorized"));

        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Veltrano
            ApplicationWindow {
                width: 420; height: 800; visible: true
                PageStack { id: stack; objectName: "rootStack"; anchors.fill: parent }
                Navigator { view: stack; Component.onCompleted: makeRoot() }
            }
        )",
                          QUrl());
        // create() runs Component.onCompleted, so makeRoot builds the root page before setUp
        // returns; on a QML error window stays null, the error is logged, and the page accessors
        // return null, empty or zero.
        window.reset(component.create());
        if (!window) qWarning() << component.errorString();
        UiThread::setWindow(qobject_cast<QQuickWindow *>(window.get()));
    }

    void tearDown()
    {
        // UiThread drops its pointer before the window is destroyed, and the window goes before
        // the engine that created it.
        UiThread::setWindow(nullptr);
        window.reset();
        engine.reset();
        host.reset();
        GC::setDesktopOverride(std::nullopt);
    }

    [[nodiscard]] QQuickWindow *quickWindow() const { return qobject_cast<QQuickWindow *>(window.get()); }
    [[nodiscard]] static QQuickItem *page() { return Navigator::root() ? Navigator::root()->currentPage() : nullptr; }
    [[nodiscard]] static QString route()
    {
        QQuickItem *p = page();
        if (!p) return {};
        const QVariant r = p->property("route");
        // A page without a "route" property falls back to its objectName; with no page at all the
        // result is empty.
        return r.isValid() ? r.toString() : p->objectName();
    }
    [[nodiscard]] static LauncherScreenState *state()
    {
        QQuickItem *p = page();
        // Null when there is no page or when no descendant is named "launcherState".
        return p ? p->findChild<LauncherScreenState *>(QStringLiteral("launcherState")) : nullptr;
    }
    [[nodiscard]] static LauncherSession *session() { return LauncherSession::instance(); }
    // The rows of a list model as QML sees them: each row's roles by name.
    [[nodiscard]] static QVariantList rows(const QAbstractItemModel *model)
    {
        QVariantList out;
        const QHash<int, QByteArray> roles = model->roleNames();
        // Only column 0 is read: a model with two rows and roles "name" and "id" gives two maps,
        // each keyed "name" and "id".
        for (int row = 0; row < model->rowCount(); ++row) {
            QVariantMap map;
            for (auto it = roles.begin(); it != roles.end(); ++it)
                map.insert(QString::fromUtf8(it.value()), model->data(model->index(row, 0), it.key()));
            out.append(map);
        }
        return out;
    }
    [[nodiscard]] static int depth() { return Navigator::root() ? Navigator::root()->depth() : 0; }

    // Arguments of every call of `method`, in order.
    [[nodiscard]] QList<QStringList> argsOf(const QString &method) const
    {
        QList<QStringList> out;
        // Empty when the method was never called.
        for (const auto &c : host->calls())
            if (c.method == method) out.append(c.args);
        return out;
    }
    // True when `expected` occur in this order among the calls (others may come between).
    [[nodiscard]] bool calledInOrder(const QStringList &expected) const
    {
        // Greedy match: for expected [a, c] and calls a, b, c, next goes 0, 1, 1, 2, giving true.
        // [a, a] needs two separate a calls, and an empty list is always true.
        qsizetype next = 0;
        for (const auto &c : host->calls())
            if (next < expected.size() && c.method == expected[next]) ++next;
        // The warning names the first method that could not be matched.
        if (next < expected.size()) qWarning() << "missing in order:" << expected[next] << "calls:" << host->methods();
        return next == expected.size();
    }
    // The calls from the first of `first` on, launcher calls only (no theme or text look-ups).
    [[nodiscard]] QStringList flow() const
    {
        // Keeps each method name in call order and drops the arguments.
        QStringList out;
        for (const auto &c : host->calls())
            if (!c.method.startsWith(QLatin1String("theme::")) && !c.method.startsWith(QLatin1String("translations::")))
                out.append(c.method);
        return out;
    }
};
