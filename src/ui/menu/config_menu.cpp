#include "config_menu.h"

#include "menu/menu_dialog.h"
#include "model/app_brand.h"
#include "model/gc.h"
#include "screens/launcher_screen.h"
#include "utils/error_report.h"
#include "ui/messages.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <QPointer>
#include <QQuickItem>

namespace {
const QString kCancel = QStringLiteral("cancel");
const QString kOk = QStringLiteral("ok");
const QString kChange = QStringLiteral("change");

MenuDialogPtr makeDialog(const QString &configId, const QList<MenuDialog::Button> &buttons)
{
    MenuDialogPtr dialog(new MenuDialog);
    dialog->setTitle(configId);
    dialog->setButtons(buttons);
    return dialog;
}

// Waits for a press; runs `step` on the confirming one. A failing step is
// reported and the dialog stays for another try; Cancel or back gives false.
template <typename Step> QCoro::Task<bool> confirm(MenuDialog &dialog, const QString &confirmId, Step step)
{
    // A loop with a condition, not an endless one, and one await per statement:
    // see the coroutine rules in docs/architecture.md.
    bool confirmed = false;
    bool waiting = true;
    while (waiting) {
        const QString id = co_await dialog.choice();
        if (id != confirmId) {
            waiting = false;
            continue;
        }
        try {
            co_await step();
            confirmed = true;
            waiting = false;
        } catch (...) {
            reportUncaught(std::current_exception());
        }
    }
    dialog.close();
    co_return confirmed;
}
} // namespace

std::function<void(QQuickItem *)> ConfigMenu::openFreshLauncher = [](QQuickItem *context) {
    LauncherScreen::open(LauncherScreen::kHome, UiUtils::rootNavigator(context));
};

ConfigMenu *ConfigMenu::instance()
{
    // Kept by us: an engine would delete a singleton it owns, and tests make many engines.
    static ConfigMenu *menu = [] {
        auto *object = new ConfigMenu;
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }();
    return menu;
}

QList<ConfigMenu::Entry> ConfigMenu::entries(const QString &configId)
{
    QList<Entry> list{{RENAME, TS(QStringLiteral("Rename")), QStringLiteral("edit")},
                      {COPY_ID, TS(QStringLiteral("Copy ID")), QStringLiteral("content_copy")}};
    if (!AppBrand::isQuenlor())
        list.append({CONNECTION_SETTINGS, TS(QStringLiteral("Connection settings")), QStringLiteral("settings")});
    // With the portal's registration the account owns its configurations; only the demo can go.
    if (!AppBrand::isQuenlorWithRegistration() || configId == AppBrand::demoConfig())
        list.append({DELETE, TS(QStringLiteral("Delete")), QStringLiteral("delete")});
    return list;
}

QColor ConfigMenu::iconColor() { return AppBrand::launcherIconColor(); }

QCoro::Task<void> ConfigMenu::rename(QQuickItem *context, QString configId, QString label)
{
    // The card may go while a host call runs: then the root view stands in.
    const QPointer<QQuickItem> ctx(context);
    MenuDialogPtr dialog = makeDialog(configId,
                                      {{kCancel, TSU(QStringLiteral("Cancel"))}, {kOk, TSU(QStringLiteral("OK"))}});
    dialog->setField(label.isNull() ? QStringLiteral("") : label, TS(QStringLiteral("Your name for this configuration")));
    if (!dialog->open(context)) co_return;
    MenuDialog *d = dialog.get();
    // An empty text is sent as it is: it clears the name.
    auto step = [d, configId]() -> QCoro::Task<void> {
        co_await MC::call(QStringLiteral("config::setLabel"), configId, d->fieldText());
    };
    const bool done = co_await confirm(*d, kOk, std::move(step));
    if (done) openFreshLauncher(ctx.data());
}

QCoro::Task<void> ConfigMenu::copyId(QString configId)
{
    co_await GC::setClipboard(configId);
    Messages::show(TS(QStringLiteral("Config ID copied to clipboard")));
}

QCoro::Task<void> ConfigMenu::connectionSettings(QQuickItem *context, QString configId)
{
    // The card may go while a host call runs: then the root view stands in.
    const QPointer<QQuickItem> ctx(context);
    MenuDialogPtr dialog = makeDialog(configId,
                                      {{kCancel, TSU(QStringLiteral("Cancel"))}, {kChange, TSU(QStringLiteral("Change"))}});
    dialog->setMessage(TS(QStringLiteral("Change connection settings?")));
    if (!dialog->open(context)) co_return;
    // Marked as not set up, its devices enabled again, and opened next: the
    // launcher takes it through its connection set-up once more.
    auto step = [configId]() -> QCoro::Task<void> {
        co_await MC::call(QStringLiteral("config::setInitialized"), configId, QStringLiteral("false"));
        co_await MC::call(QStringLiteral("pollers::clearDisabledDevices"), configId);
        co_await MC::call(QStringLiteral("config::setLastConfigId"), configId);
    };
    const bool done = co_await confirm(*dialog, kChange, std::move(step));
    if (done) openFreshLauncher(ctx.data());
}

QCoro::Task<void> ConfigMenu::remove(QQuickItem *context, QString configId, QString label)
{
    // The card may go while a host call runs: then the root view stands in.
    const QPointer<QQuickItem> ctx(context);
    MenuDialogPtr dialog = makeDialog(configId,
                                      {{kCancel, TSU(QStringLiteral("Cancel"))}, {kOk, TSU(QStringLiteral("OK"))}});
    // An empty name is no name: ask about the ID rather than about "".
    dialog->setMessage(TS(QStringLiteral("Remove the configuration [[id]]?"), label.isEmpty() ? configId : label));
    if (!dialog->open(context)) co_return;
    auto step = [configId]() -> QCoro::Task<void> { co_await MC::call(QStringLiteral("config::remove"), configId); };
    const bool done = co_await confirm(*dialog, kOk, std::move(step));
    if (done) openFreshLauncher(ctx.data());
}

QVariantList ConfigMenu::menuEntries(const QString &configId) const
{
    QVariantList list;
    for (const Entry &e : entries(configId))
        list.append(QVariantMap{{QStringLiteral("id"), e.id}, {QStringLiteral("caption"), e.caption}, {QStringLiteral("icon"), e.icon}});
    return list;
}

void ConfigMenu::choose(QQuickItem *context, const QString &entry, const QString &configId, const QVariant &label)
{
    const QString name = label.isNull() || !label.isValid() ? QString() : label.toString();
    if (entry == RENAME)
        runDetached(rename(context, configId, name));
    else if (entry == COPY_ID)
        runDetached(copyId(configId));
    else if (entry == CONNECTION_SETTINGS)
        runDetached(connectionSettings(context, configId));
    else if (entry == DELETE)
        runDetached(remove(context, configId, name));
}
