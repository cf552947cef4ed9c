#pragma once

// The in-memory house of the demo host core: one loaded configuration with its
// controllers, topology tree, live device state, theme, customer, texts,
// resources and alarms. Built from a JSON document (docs/demo-host.md states
// the schema); lives on the host thread only.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

namespace demo {

// A host method fails with this text (thrown from a method, answered as an
// error reply by DemoHostCore).
class MethodError : public std::runtime_error {
public:
    explicit MethodError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    [[nodiscard]] const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A house document that cannot be loaded (bad JSON, wrong member types,
// dangling ids). The text names the place.
class HouseError : public std::runtime_error {
public:
    explicit HouseError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    [[nodiscard]] const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The kind of update reported with "listeners::notifyStateUpdated".
enum class UpdateMode { Change, ValueChange, SameState, Meta, Always };
[[nodiscard]] QString updateModeName(UpdateMode mode); // "CHANGE", "VALUE_CHANGE", ...

// What "topologyItem::instanceof" tests.
enum class ItemKind { Group, Device, Widget, Shortcut };

// One controller (PLC) of the configuration as the house defines it. What the
// user changes (host, port, password, connection choice) is kept by the store
// and laid over these defaults by the engine.
struct Controller {
    QString id;
    QString name;
    QString host;
    int port = 80;
    QString password; // the factory password; never logged
    QString hubId;
    QString webUrl;   // web interface, for "controllers::initializedUrls"
    bool demoAvailable = true;
    bool localAvailable = true;
    bool veltranoCloudAvailable = false; // the maker's cloud, through a hub
    bool siemensCloudAvailable = false;
    bool alarmHistory = true;  // keeps an alarm history
    bool reachable = true;     // false: pairing fails (fault injection may also force it)
    qint64 clockDriftMs = 0;   // how far its clock is off ours until the user sets it
};

// One state of an enumeration or one bit of a bit field.
struct StateDef {
    qint64 value = 0;    // enumeration value, or bit number for bit fields
    QString label;       // configuration text
    QString clearLabel;  // bit fields: label while the bit is clear (empty: `label`)
    QString color;       // hex text, may be empty
    QString icon;        // icon name, may be empty
    bool enabled = true; // offered in the dialog
};

// Shown only while another device's value satisfies a comparison.
struct VisibilityRule {
    enum class Op { Equal, NotEqual, Less, Greater };
    QString device; // empty: no rule
    Op op = Op::Equal;
    double value = 0;
    [[nodiscard]] bool isSet() const { return !device.isEmpty(); }
};

// One topology item: screen, group, device, widget or shortcut.
struct Item {
    QString id;
    ItemKind kind = ItemKind::Device;
    QString type;        // host type name: "DeviceGroup", "AnalogDevice", "ClockWidget", "Shortcut", ...
    QString name;        // configuration text (English; translated by "translations::config")
    QString icon;        // icon name (a resource of the house or a font icon name), may be empty
    QString color;       // button colour as hex text, may be empty
    QString controller;  // inherited from the parent when the document leaves it out
    QString parent;      // empty for screens and other roots
    QStringList children;   // display order (groups; also the parts of a multi-analog device)
    QJsonObject settings;   // every member of the item's document not read into a field here:
                            // group options, widget settings, button layout, "sim" rules ...

    // Visibility: `visible` in the document sets the static part, `visibleWhen` the dynamic one.
    bool staticallyVisible = true;
    VisibilityRule visibleWhen;
    [[nodiscard]] bool hasDynamicVisibility() const { return visibleWhen.isSet(); }

    // Device state. Which fields a kind uses:
    //   BinaryDevice: value 0 or 1.   AnalogDevice: value (reading), setpoint (written).
    //   EnumDevice/Thermostat: raw (state value).   BitFieldDevice: raw (bit mask).
    //   TimeDevice: raw (ms since midnight).   StringDevice: text.
    bool readOnly = false;
    bool automatable = false;
    bool automatic = false;  // last write was "automatic" (device::setValue with null)
    double value = 0;
    double setpoint = std::numeric_limits<double>::quiet_NaN(); // NaN: none
    qint64 raw = 0;
    QString text;
    double min = 0;
    double max = 100;
    double readPrecision = 0.1;
    double writePrecision = 0.5;
    QString unit;            // appended to formatted numbers after a space: "°C", "%", "kW"
    QList<StateDef> states;  // enumerations and bit fields; binary devices: [off, on] labels
    QString target;          // shortcuts: the id they stand for

    bool disabled = false;   // taken out of the house by "pollers::disableDevices"

    [[nodiscard]] bool isDevice() const { return kind == ItemKind::Device; }
    [[nodiscard]] bool isGroup() const { return kind == ItemKind::Group; }
    [[nodiscard]] bool isWidget() const { return kind == ItemKind::Widget; }
    // A setting of the document, or `fallback` when it is absent.
    [[nodiscard]] QJsonValue setting(const QString &key, const QJsonValue &fallback = {}) const;
    // The state whose value is `v`, or null.
    [[nodiscard]] const StateDef *state(qint64 v) const;
};

// One alarm of a controller. Current alarms are reported as the alarm objects
// of the alarm lists ({"isActive","title","subtitle","description","icon"}).
struct Alarm {
    QString id;
    QString controller;
    QString manager;      // item id of the alarm manager (device or tile) it belongs to; may be empty
    QString title;        // configuration texts
    QString subtitle;
    QString description;
    QString icon;
    bool active = false;  // raised and not cleared
    bool acknowledged = false;
    qint64 raisedAt = 0;  // ms since the epoch of the last raise
    // Simulation: raised every `everySeconds` for `forSeconds` (0: never on its own).
    int everySeconds = 0;
    int forSeconds = 0;
    [[nodiscard]] QJsonObject toJson() const; // the alarm object of the lists
};

// A past alarm, newest first in House::alarmHistory().
struct AlarmRecord {
    Alarm alarm;
    qint64 clearedAt = 0;
};

// A resource of the house: SVG icon, image, PDF, HTML text.
struct Resource {
    QString name;
    QString mimeType; // "image/svg+xml", "image/png", "application/pdf", "text/html", ...
    QByteArray data;
    [[nodiscard]] bool isText() const;
    // The file name suffix of its type (".svg", ".pdf", ...); empty for other types.
    [[nodiscard]] QString fileSuffix() const;
};

class House {
public:
    // Called for every change of an item (see the mutators below). The engine
    // connects this to the listeners; unwatched ids cost one hash look-up.
    using ChangeSink = std::function<void(const QString &id, UpdateMode mode)>;

    // Builds a house from a document; throws HouseError. Resource files are
    // read relative to `baseDir` (default: the compiled-in houses folder).
    [[nodiscard]] static std::unique_ptr<House> fromJson(const QJsonObject &document);
    [[nodiscard]] static std::unique_ptr<House> fromJson(const QJsonObject &document, const QString &baseDir);
    // Loads the document of a file or a Qt resource path (":/demo_host/houses/light.json").
    [[nodiscard]] static std::unique_ptr<House> load(const QString &path);

    // Document facts.
    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QJsonObject &theme() const { return m_theme; }       // theme key -> value
    [[nodiscard]] const QJsonObject &customer() const { return m_customer; } // "name", ...
    [[nodiscard]] const QJsonObject &eula() const { return m_eula; }         // {"resource","description"} or empty
    [[nodiscard]] const QJsonObject &document() const { return m_document; } // the whole document
    [[nodiscard]] const QStringList &languages() const { return m_languages; } // first: the default
    // A configuration text in `language`; the text itself when there is no translation.
    [[nodiscard]] QString translate(const QString &text, const QString &language) const;

    // Controllers, in document order.
    [[nodiscard]] const QList<Controller> &controllers() const { return m_controllers; }
    [[nodiscard]] Controller *controller(const QString &id);
    [[nodiscard]] const Controller *controller(const QString &id) const;

    // Items.
    [[nodiscard]] Item *find(const QString &id);
    [[nodiscard]] const Item *find(const QString &id) const;
    // The item, or MethodError "Unknown item ID".
    [[nodiscard]] Item &item(const QString &id);
    [[nodiscard]] const Item &item(const QString &id) const;
    [[nodiscard]] const QList<Item *> &items() const { return m_order; } // document order
    [[nodiscard]] int deviceCount() const;

    [[nodiscard]] const QStringList &fixedScreens() const { return m_fixedScreens; }
    [[nodiscard]] const QStringList &floatingScreens() const { return m_floatingScreens; }
    [[nodiscard]] const QStringList &floatingScreensInMenu() const { return m_floatingInMenu; }
    [[nodiscard]] const QStringList &schedulers() const { return m_schedulers; }
    [[nodiscard]] const QStringList &defaultFavorites() const { return m_defaultFavorites; }

    // Visibility: static and dynamic part; `isVisible` also hides disabled devices.
    [[nodiscard]] bool isDynamicallyVisible(const Item &item) const;
    [[nodiscard]] bool isVisible(const Item &item) const;
    [[nodiscard]] QStringList visibleChildren(const Item &group) const;
    [[nodiscard]] QStringList visibleOnly(const QStringList &ids) const;

    // Resources and alarms.
    [[nodiscard]] const Resource *resource(const QString &name) const;
    [[nodiscard]] QList<Alarm> &alarms() { return m_alarms; }
    [[nodiscard]] const QList<Alarm> &alarms() const { return m_alarms; }
    [[nodiscard]] const QList<AlarmRecord> &alarmHistory() const { return m_history; }

    // Mutators: each changes the state, reports the item (mode CHANGE) when
    // something really changed, and re-checks the dynamic visibility of the
    // items that depend on it (reporting them and their parent group when it flips).
    void setValue(const QString &id, double value);
    void setSetpoint(const QString &id, double setpoint);
    void setRaw(const QString &id, qint64 raw);
    void setText(const QString &id, const QString &text);
    void setAutomatic(const QString &id, bool automatic);
    void setDisabled(const QString &id, bool disabled);
    // Alarms: raise or clear by alarm id; reports "alarms" (META) and the manager.
    void raiseAlarm(const QString &alarmId, qint64 nowMs);
    void clearAlarm(const QString &alarmId, qint64 nowMs);
    // Acknowledges the current alarms of a controller (all when empty); cleared ones move to the history.
    void acknowledgeAlarms(const QString &controller, qint64 nowMs);
    void clearAlarmHistory(const QString &controller);
    // Reports an item changed without touching its state (e.g. a setting changed).
    void markChanged(const QString &id, UpdateMode mode = UpdateMode::Change);

    void setChangeSink(ChangeSink sink) { m_sink = std::move(sink); }

private:
    House() = default;
    void afterValueChange(const Item &item);
    void report(const QString &id, UpdateMode mode) const;
    void reportAlarm(const Alarm &alarm) const;

    QJsonObject m_document;
    QString m_name;
    QJsonObject m_theme;
    QJsonObject m_customer;
    QJsonObject m_eula;
    QStringList m_languages;
    QHash<QString, QHash<QString, QString>> m_texts; // language -> English -> translated
    QList<Controller> m_controllers;
    std::vector<std::unique_ptr<Item>> m_storage;
    QList<Item *> m_order;
    QHash<QString, Item *> m_items;
    QHash<QString, QList<Item *>> m_dependents; // device id -> items whose visibility follows it
    QStringList m_fixedScreens;
    QStringList m_floatingScreens;
    QStringList m_floatingInMenu;
    QStringList m_schedulers;
    QStringList m_defaultFavorites;
    QHash<QString, Resource> m_resources;
    QList<Alarm> m_alarms;
    QList<AlarmRecord> m_history;
    ChangeSink m_sink;

    friend class HouseLoader;
};

// Number texts. A raw value as the shortest decimal text ("21.5", "21", "0.1").
[[nodiscard]] QString numberText(double value);
// A value rounded to a precision step (0.5 -> 21.5, 1 -> 22); a step <= 0 leaves it.
[[nodiscard]] double roundToPrecision(double value, double precision);
// A display text with as many decimals as the step has, then the unit: "21.5 °C".
[[nodiscard]] QString formatValue(double value, double precision, const QString &unit);
// "true" / "false".
[[nodiscard]] inline QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace demo
