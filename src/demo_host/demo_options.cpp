#include "demo_options.h"

#include <QCommandLineParser>

namespace demo {

namespace {
bool envFlag(const char *name)
{
    const QByteArray v = qgetenv(name);
    return v == "1" || v.compare("true", Qt::CaseInsensitive) == 0;
}
} // namespace

void DemoOptions::addTo(QCommandLineParser &parser)
{
    parser.addOptions({
        {"brand", "Brand edition of the demo host (VELTRANO, BRISKO, MERU, QUENLOR, DRAVO, GALLOVINTA).", "code"},
        {"registration", "The brand portal offers registration (Quenlor edition)."},
        {"debug", "The demo host reports a debug build (times every host call, shows error toasts)."},
        {"mac", "The demo host reports running on a Mac."},
        {"language", "Application language of the demo host (en, de).", "code"},
        {"data-dir", "Folder of the demo host's store.", "path"},
        {"reply-delay", "Delay every host reply by this many milliseconds.", "ms"},
        {"fail", "Answer these host methods (comma-separated) with an error.", "methods"},
        {"quiet", "Do not print the log lines the user interface sends."},
    });
}

DemoOptions DemoOptions::fromEnvironment()
{
    DemoOptions o;
    if (qEnvironmentVariableIsSet("VELTRANO_BRAND")) o.brand = qEnvironmentVariable("VELTRANO_BRAND").toUpper();
    o.registration = envFlag("VELTRANO_REGISTRATION");
    o.debug = envFlag("VELTRANO_DEBUG");
    o.mac = envFlag("VELTRANO_MAC");
    if (qEnvironmentVariableIsSet("VELTRANO_LANGUAGE")) o.language = qEnvironmentVariable("VELTRANO_LANGUAGE");
    o.dataDir = qEnvironmentVariable("VELTRANO_DATA_DIR");
    o.replyDelayMs = qEnvironmentVariableIntValue("VELTRANO_REPLY_DELAY");
    const QString fail = qEnvironmentVariable("VELTRANO_FAIL");
    if (!fail.isEmpty()) o.failingMethods = fail.split(u',', Qt::SkipEmptyParts);
    o.quietLog = envFlag("VELTRANO_QUIET");
    return o;
}

DemoOptions DemoOptions::from(const QCommandLineParser &parser)
{
    DemoOptions o = fromEnvironment();
    if (parser.isSet("brand")) o.brand = parser.value("brand").toUpper();
    if (parser.isSet("registration")) o.registration = true;
    if (parser.isSet("debug")) o.debug = true;
    if (parser.isSet("mac")) o.mac = true;
    if (parser.isSet("language")) o.language = parser.value("language");
    if (parser.isSet("data-dir")) o.dataDir = parser.value("data-dir");
    if (parser.isSet("reply-delay")) o.replyDelayMs = parser.value("reply-delay").toInt();
    if (parser.isSet("fail")) o.failingMethods = parser.value("fail").split(u',', Qt::SkipEmptyParts);
    if (parser.isSet("quiet")) o.quietLog = true;
    return o;
}

} // namespace demo
