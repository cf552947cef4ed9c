/*
 * Shows a language picker filled from the host's cached language list and its current language,
 * and applies the choice. A changed choice is sent to the host and the launcher is reopened.
 * LanguageDialogState holds the rows and the selection for the dialog. Its done signal, sent by
 * accept(), is the only way showDialog learns that a choice was confirmed.
 */
#include "language_settings.h"

#include "model/app_brand.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "screens/launcher_screen.h"
#include "ui/popups.h"
#include "utils/log.h"
#include "utils/mc.h"
#include "utils/translation.h"

#include <QJsonArray>
#include <QJsonDocument>

// m_selected starts from m_current, which is declared and so initialised before it.
LanguageDialogState::LanguageDialogState(QString title, QList<Entry> entries, QString current, bool quenlorRows)
    : m_title(std::move(title)), m_entries(std::move(entries)), m_current(std::move(current)), m_selected(m_current),
      m_quenlorRows(quenlorRows)
{
}

QVariantList LanguageDialogState::entries() const
{
    QVariantList list;
    for (const Entry &e : m_entries) {
        // For an entry ["de", "German", "Deutsch"], the flag set gives title "[de] Deutsch" and no
        // subtitle; otherwise the title is "Deutsch" and the subtitle is "[de] German".
        const QString code = u'[' + e.code + QStringLiteral("] ");
        list.append(QVariantMap{{QStringLiteral("code"), e.code},
                                {QStringLiteral("title"), m_quenlorRows ? code + e.name : e.name},
                                {QStringLiteral("subtitle"), m_quenlorRows ? QString() : code + e.secondName}});
    }
    return list;
}

void LanguageDialogState::setSelected(const QString &code)
{
    // Choosing the same code again sends no signal.
    if (code == m_selected) return;
    m_selected = code;
    emit selectedChanged();
}

bool LanguageDialogState::light() { return ConfigTheme::isLight(); }

void LanguageDialogState::accept()
{
    m_accepted = true;
    emit done();
}

QList<LanguageDialogState::Entry> LanguageDialogState::parse(const QString &json)
{
    QList<Entry> out;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray()) {
        Log::warn(QStringLiteral("Language list is not a JSON array"));
        return out;
    }
    for (const QJsonValue &v : doc.array()) {
        const QJsonArray e = v.toArray();
        // Entries with fewer than three items, or a non-string code, are dropped. Other items are
        // read with toString, so a non-string name becomes empty.
        if (e.size() < 3 || !e.at(0).isString()) {
            Log::warn(QStringLiteral("A language entry of another shape is left out"));
            continue;
        }
        out.append(Entry{e.at(0).toString(), e.at(1).toString(), e.at(2).toString()});
    }
    return out;
}

namespace {
struct Kind {
    QString listMethod;
    QString currentMethod;
    QString setMethod;
    QString logText;
};

QCoro::Task<void> showDialog(PopupContext context, Kind kind, QString title, bool quenlorRows)
{
    const QString list = co_await MC::callCached(kind.listMethod);
    const QString current = co_await MC::callCached(kind.currentMethod);
    // The state is moved into the popup below, so it is read only through the raw pointer captured
    // in the lambda.
    auto owned = std::make_unique<LanguageDialogState>(title, LanguageDialogState::parse(list), current, quenlorRows);
    // The state goes with the popup: read the choice when "OK" closes it.
    QString selected;
    bool accepted = false;
    // The lambda writes to locals of the coroutine frame, which outlives the popup. Using the
    // state as the connection context drops the connection when the popup destroys it.
    QObject::connect(owned.get(), &LanguageDialogState::done, owned.get(), [&selected, &accepted, s = owned.get()] {
        accepted = true;
        selected = s->selected();
    });
    const bool shown = co_await Popups::exec(context, LanguageSettings::kDialog, std::move(owned));
    // Nothing is sent when the popup did not show, was closed without OK, or kept the current
    // language.
    if (!shown || !accepted || selected == current) co_return;
    Log::info(kind.logText.arg(selected));
    (void)co_await MC::call(kind.setMethod, selected);
    LauncherScreen::open();
}
} // namespace

QCoro::Task<void> LanguageSettings::showAppLanguageDialog(QQuickItem *context, bool shortTitle)
{
    // The application dialog uses the row style when either the customer or the app brand matches.
    // The configuration dialog checks only the customer.
    const bool quenlor = Customer::customer() == QLatin1String("QUENLOR") || AppBrand::customer() == QLatin1String("QUENLOR");
    const QString title = TS(shortTitle ? QStringLiteral("Language") : QStringLiteral("Application language"));
    co_await showDialog(PopupContext(context),
                        Kind{QStringLiteral("translations::systemLanguages"), QStringLiteral("translations::systemLanguage"),
                             QStringLiteral("translations::setSystemLanguage"),
                             QStringLiteral("App language changed to %1, reloading app")},
                        title, quenlor);
}

QCoro::Task<void> LanguageSettings::showConfigurationLanguageDialog(QQuickItem *context)
{
    const bool quenlor = Customer::customer() == QLatin1String("QUENLOR");
    co_await showDialog(PopupContext(context),
                        Kind{QStringLiteral("translations::configLanguages"), QStringLiteral("translations::configLanguage"),
                             QStringLiteral("translations::setConfigLanguage"),
                             QStringLiteral("Config language changed to %1, reloading app")},
                        TS(QStringLiteral("Configuration language")), quenlor);
}
