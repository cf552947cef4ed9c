// resources: the icons, pictures and documents of a house, as SVG texts and
// as local files. Icon names that the house does not define itself come from
// the shared icon set compiled into the demo host.

#include "item_modules.h"
#include "item_support.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"
#include "demo_host/store.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

namespace demo::items {

namespace {

const QString kSvgSuffix = QStringLiteral(".svg");

QString sharedIconPath(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\')) return {};
    return QStringLiteral(":/demo_host/icons/") + name + kSvgSuffix;
}

// The house resource of a name; the user interface adds ".svg" to icon names
// it asks files for, so the bare name counts too.
const Resource *houseResource(const House &house, const QString &name)
{
    if (const Resource *r = house.resource(name)) return r;
    if (name.endsWith(kSvgSuffix)) return house.resource(name.chopped(kSvgSuffix.size()));
    return nullptr;
}

QString bareName(const QString &name) { return name.endsWith(kSvgSuffix) ? name.chopped(kSvgSuffix.size()) : name; }


// Shared icons written once into the data folder, for callers that want a file.
QString sharedIconFile(Engine &engine, const QString &name)
{
    const QString source = sharedIconPath(name);
    if (source.isEmpty() || !QFile::exists(source)) return {};
    const QDir dir(QDir(engine.store().folder()).filePath(QStringLiteral("icons")));
    if (!dir.exists() && !QDir().mkpath(dir.path())) return {};
    const QString target = dir.filePath(name + kSvgSuffix);
    if (!QFile::exists(target) && !QFile::copy(source, target)) return {};
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

QString fileOf(Engine &engine, const QString &name)
{
    const House &house = engine.house();
    if (const Resource *r = houseResource(house, name)) {
        const QString file = engine.resourceFile(r->name);
        if (file.isEmpty()) throw MethodError(QStringLiteral("Resource %1 cannot be written").arg(name));
        return file;
    }
    const QString icon = sharedIconFile(engine, bareName(name));
    if (icon.isEmpty()) throw MethodError(QStringLiteral("Unknown resource %1").arg(name));
    return icon;
}

} // namespace

void registerResourceMethods(DemoHostCore &core, Engine &engine)
{
    // SVG and other texts; binary resources have no text form.
    core.add("resources::get", [&engine](const Args &a) {
        if (const Resource *r = houseResource(engine.house(), a[0]))
            return r->isText() ? QString::fromUtf8(r->data) : QString();
        QFile icon(sharedIconPath(bareName(a[0])));
        if (icon.fileName().isEmpty() || !icon.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(icon.readAll());
    });
    core.add("resources::getFile", [&engine](const Args &a) { return fileOf(engine, a[0]); });
    // The name the resource had in the configuration: its ending tells the kind.
    core.add("resources::path", [&engine](const Args &a) {
        const House &house = engine.house();
        if (const Resource *r = houseResource(house, a[0])) {
            const QJsonValue entry = house.document().value(QStringLiteral("resources")).toObject().value(r->name);
            const QString file = entry.toObject().value(QStringLiteral("file")).toString();
            return file.isEmpty() ? r->name + r->fileSuffix() : file;
        }
        if (QFile::exists(sharedIconPath(bareName(a[0])))) return bareName(a[0]) + kSvgSuffix;
        return QString();
    });
    // Opens a document with the desktop's viewer; a host without a display cannot.
    core.add("resources::openFile", [&engine](const Args &a) {
        const QString file = fileOf(engine, a[0]);
        auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!gui) throw MethodError(QStringLiteral("Cannot open %1 without a display").arg(a[0]));
        QMetaObject::invokeMethod(gui, [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
        return QString();
    });
}

} // namespace demo::items
