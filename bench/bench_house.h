#pragma once

// Generated houses for the benchmarks: devices of the kinds the demo host core
// simulates, a house of one fixed screen, and the catalogue that offers it.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bench {

// A room set-point: 21 °C between 16 and 26 in steps of 0.5.
inline QJsonObject setPoint(const QString &id, const QString &name)
{
    return QJsonObject{{"id", id},           {"name", name}, {"type", "AnalogDevice"}, {"setpoint", 21.0},
                       {"value", 21.0},      {"min", 16},    {"max", 26},              {"writePrecision", 0.5},
                       {"unit", "°C"}};
}

// A read-only reading with a unit.
inline QJsonObject reading(const QString &id, const QString &name, const QString &unit)
{
    return QJsonObject{{"id", id}, {"name", name}, {"type", "AnalogDevice"}, {"readOnly", true}, {"unit", unit}};
}

// One controller "plc" and one fixed screen "home" holding `children`.
inline QJsonObject oneScreenHouse(const QString &name, const QJsonArray &children)
{
    return QJsonObject{
        {"name", name},
        {"controllers", QJsonArray{QJsonObject{{"id", "plc"}, {"name", "PLC"}}}},
        {"screens", QJsonArray{QJsonObject{{"id", "home"}, {"type", "DeviceGroup"}, {"screen", "fixed"},
                                           {"controller", "plc"}, {"children", children}}}},
    };
}

// house.json and a catalogue.json offering it as `configId` in `dir`; the house's text.
inline QByteArray writeCatalogue(const QString &dir, const QString &configId, const QString &label,
                                 const QJsonObject &house)
{
    const QByteArray document = QJsonDocument(house).toJson(QJsonDocument::Compact);
    QFile houseFile(QDir(dir).filePath("house.json"));
    houseFile.open(QIODevice::WriteOnly);
    houseFile.write(document);
    QFile catalogue(QDir(dir).filePath("catalogue.json"));
    catalogue.open(QIODevice::WriteOnly);
    catalogue.write(QJsonDocument(QJsonObject{{"configurations", QJsonArray{QJsonObject{
                                      {"id", configId}, {"label", label}, {"house", "house.json"}}}}})
                        .toJson());
    return document;
}

} // namespace bench
