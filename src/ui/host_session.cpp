#include "host_session.h"

#include "host/method_channel.h"
#include "menu/drawer.h"
#include "model/alarms.h"
#include "model/config_theme.h"
#include "model/customer.h"
#include "model/gc.h"
#include "model/listeners.h"
#include "model/pollers.h"
#include "screens/launcher_session.h"
#include "settings/connection_settings.h"
#include "settings/hub_settings.h"
#include "startup.h"
#include "utils/error_report.h"
#include "ui/toast.h"
#include "utils/errors.h"
#include "utils/host_link.h"
#include "utils/mc.h"
#include "utils/updater.h"
#include "widgets/advanced_schema_widget.h"

#include <QQmlApplicationEngine>

#include <cstdio>

HostSession::HostSession(HostLink *link, QQmlApplicationEngine *engine, QObject *parent)
    : QObject(parent), m_link(link), m_engine(engine)
{
    connect(link, &HostLink::connected, this, &HostSession::onConnected);
    connect(link, &HostLink::lost, this, [](const QString &reason) {
        std::fprintf(stderr, "veltrano: the host core closed the connection (%s); reconnecting\n", qPrintable(reason));
    });
    connect(link, &HostLink::attemptFailed, this, [](const QString &reason, int retryMs) {
        std::fprintf(stderr, "veltrano: %s; next attempt in %d ms\n", qPrintable(reason), retryMs);
    });
}

bool HostSession::start()
{
    if (!loadRootView(m_engine)) return false;
    m_link->start();
    return true;
}

void HostSession::forgetHostState()
{
    MC::clearCache();
    GC::reset();
    Listeners::reset();
    Pollers::reset();
    Alarms::reset();
    ConfigTheme::reset();
    Customer::reset();
    VeltranoDrawerState::reset();
    LauncherSession::reset();
    Updater::reset();
    HubSettings::reset();
    ConnectionSettings::reset();
    AdvancedSchemaWidgetState::resetQualitySvgRenderer();
    Toast::instance()->dismiss();
}

void HostSession::onConnected(host::MethodChannel *channel)
{
    std::fprintf(stderr, "veltrano: connected to the host core at %s\n", qPrintable(m_link->address()));
    const quint64 session = ++m_session;
    // From the event loop: dropping the pages deletes what waits for deletion,
    // the connector that reported this connection among it.
    QMetaObject::invokeMethod(
        this,
        [this, session, channel = QPointer(channel)] {
            if (session != m_session || !channel || !channel->isOpen()) return; // gone again already
            // The bridge still holds the closed channel of the last connection
            // (or none): what the dropped pages call on their way out fails
            // quietly there.
            dropRootPages(m_engine);
            forgetHostState();
            (void)startSession(session, channel);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> HostSession::startSession(quint64 session, QPointer<host::MethodChannel> channel)
{
    QPointer self(this);
    std::exception_ptr error;
    try {
        co_await startUp(channel, m_engine);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || session != m_session) co_return; // a newer connection took over
    if (!error) {
        ++m_startUps;
        emit startedUp();
        co_return;
    }
    // The link went down under the start-up: the next connection starts over.
    if (isLostLinkError(error)) co_return;
    reportUncaught(error);
    emit failed(errorText(error));
}
