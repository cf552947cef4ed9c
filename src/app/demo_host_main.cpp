// veltrano-demo-host: serves the demo host core over a socket, so the app
// (veltrano --host ADDRESS) or any other client can drive it from outside.
#include "demo_host/demo_host_core.h"
#include "host/method_channel.h"
#include "host/socket_transport.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltrano-demo-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELTRANO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Veltrano demo host core, served over a socket."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The option takes a value named "address"; without it the host refuses to start (see below).
    parser.addOption({"listen", "Where to listen: unix:PATH or tcp:127.0.0.1:PORT (port 0 picks a free one).", "address"});
    demo::DemoOptions::addTo(parser);
    parser.process(app);

    // A missing address exits with 2, whereas a listen failure below exits with 1, so scripts can
    // tell the two apart.
    if (!parser.isSet("listen")) {
        std::fprintf(stderr, "veltrano-demo-host: --listen unix:PATH or --listen tcp:127.0.0.1:PORT is required\n");
        return 2;
    }

    // The core is declared before the server, so it is destroyed after it.
    demo::DemoHostCore core(demo::DemoOptions::from(parser));
    host::SocketServer server;
    try {
        server.listen(parser.value("listen"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "veltrano-demo-host: %s\n", e.what());
        return 1;
    }

    // Each accepted connection gets its own MethodChannel on the same core; using &core as the
    // context drops this handler if the core is destroyed.
    QObject::connect(&server, &host::SocketServer::connected, &core, [&core](host::SocketTransport *transport) {
        // The unique_ptr takes ownership of the transport that the server hands over.
        auto *channel = new host::MethodChannel(std::unique_ptr<host::Transport>(transport), host::kChannelName, &core);
        core.attach(channel);
        QObject::connect(channel, &host::MethodChannel::closed, &core, [&core, channel] {
            core.detach(channel);
            // The deletion is deferred to the event loop because the channel is still emitting
            // closed at this point.
            channel->deleteLater();
        });
    });

    // Tests and scripts wait for this line before connecting.
    std::printf("listening on %s\n", qPrintable(server.address()));
    // When stdout is a pipe it is block-buffered, so without the flush a waiting script might not
    // see the line until exit.
    std::fflush(stdout);
    return app.exec();
}
