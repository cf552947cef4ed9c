/*
 * Loads the configuration's user roles from the host into a shared list and drives the dialog that
 * logs one role in or out. A RoleDialogState's confirm starts confirmTask, which calls the host,
 * re-reads the roles on success and emits done. showRoleDialog waits for the popup to close and
 * then asks the host to reload authorization if any login changed.
 */
#include "role_settings.h"

#include "model/host_answer.h"
#include "ui/messages.h"
#include "ui/popups.h"
#include "utils/error_report.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"
#include "utils/ui_utils.h"

#include <QJsonArray>
#include <QJsonDocument>

std::optional<Role> Role::fromList(const QJsonArray &list)
{
    // Elements past the fourth are ignored; e.g. ["r1", "Admin", true, false] gives a role that is
    // logged in and has no password.
    if (list.size() < 4 || !list.at(0).isString() || !list.at(1).isString() || !list.at(2).isBool() || !list.at(3).isBool())
        return std::nullopt;
    return Role{list.at(0).toString(), list.at(1).toString(), list.at(2).toBool(), list.at(3).toBool()};
}

QCoro::Task<void> RoleSettings::init()
{
    const QString answer = co_await MC::call(QStringLiteral("config::roles"));
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    // Throwing here leaves the previous s_roles as it was.
    if (!doc.isArray()) throw VeltranoError(QStringLiteral("config::roles is not a JSON array"));
    QList<Role> roles;
    for (const QJsonValue &v : doc.array()) {
        // A non-array element becomes an empty array, fails the shape check and is only warned
        // about.
        if (auto role = Role::fromList(v.toArray())) roles.append(*role);
        else Log::warn(QStringLiteral("A role of another shape is left out"));
    }
    s_roles = roles;
}

QString RoleDialogState::message() const
{
    if (m_role.loggedIn) return TS(QStringLiteral("Log out role [[name]]?"), m_role.name);
    // A role with a password that is not logged in gets no question, because the password field
    // asks instead.
    return m_role.hasPassword ? QString() : TS(QStringLiteral("Log in?"));
}

QString RoleDialogState::hint() const { return TS(QStringLiteral("Enter password for [[name]]"), m_role.name); }

void RoleDialogState::confirm(const QString &password, QQuickItem *context)
{
    if (context) UiUtils::dismissKeyboard(context);
    runDetached(confirmTask(password));
}

QCoro::Task<void> RoleDialogState::confirmTask(QString password)
{
    // A second OK while the host call is still running is dropped.
    if (m_busy) co_return;
    QPointer<RoleDialogState> self(this);
    // Copied before the first await because the dialog may be destroyed while waiting; after that,
    // members are reached only through self.
    const Role role = m_role;
    m_busy = true;
    emit busyChanged();
    bool close = false;
    try {
        if (role.loggedIn) {
            (void)co_await MC::call(QStringLiteral("config::roleLogout"), role.id);
            if (self) self->m_changed = true;
            co_await RoleSettings::init();
            close = true;
        } else {
            // A role without a password is sent an empty secret, whatever was typed.
            const QString secret = role.hasPassword ? password : QStringLiteral("");
            const QString answer = co_await MC::call(QStringLiteral("config::roleLogin"), role.id, secret);
            if (HostAnswer::isTrue(answer)) {
                Messages::show(TS(QStringLiteral("Role [[name]] logged in"), role.name));
                if (self) self->m_changed = true;
                co_await RoleSettings::init();
                close = true;
            } else {
                Messages::error(TS(QStringLiteral("Wrong password for role [[name]]"), role.name));
            }
        }
    } catch (...) {
        Messages::error(std::current_exception());
    }
    if (!self) co_return;
    m_busy = false;
    emit busyChanged();
    if (close) emit done();
}

QCoro::Task<void> RoleSettings::showRoleDialog(QQuickItem *context, Role role)
{
    auto owned = std::make_unique<RoleDialogState>(role);
    bool changed = false;
    QObject::connect(owned.get(), &RoleDialogState::done, owned.get(), [&changed, s = owned.get()] { changed = s->changed(); });
    RoleDialogState *state = owned.get();
    // busyChanged also fires when done does not. For example, a logout may succeed and the role
    // re-read then throw; the change still triggers the reload below.
    QObject::connect(state, &RoleDialogState::busyChanged, state, [&changed, state] { changed = changed || state->changed(); });
    (void)co_await Popups::exec(PopupContext(context), kDialog, std::move(owned));
    if (!changed) co_return;
    Log::info(QStringLiteral("Roles changed, reloading authorization"));
    (void)co_await MC::call(QStringLiteral("config::reloadAuthorization"));
}
