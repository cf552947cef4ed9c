// advancedSchemaWidget and cli: live plant schemas. While a tile shows a
// schema, a one-second check tells it (META) when one of its values changed;
// schemas nobody shows cost nothing.

#include "item_modules.h"
#include "item_support.h"
#include "schema.h"

#include "demo_host/demo_host_core.h"
#include "demo_host/engine.h"

#include <QHash>
#include <QSize>
#include <QTimer>

#include <memory>

namespace demo::items {

namespace {

constexpr int kMaxPixels = 4096; // a larger picture is asked for by mistake

// Counts the open views of each tile and keeps the size each one last reported, plus the value
// texts from the last check. The one-second timer runs only while some view is open.
class SchemaViews {
public:
    // The timer is a child of the engine and is connected with the engine as its context.
    explicit SchemaViews(Engine &engine) : m_engine(engine), m_timer(&engine)
    {
        m_timer.setInterval(1000);
        QObject::connect(&m_timer, &QTimer::timeout, &engine, [this] { check(); });
    }

    void add(const QString &id)
    {
        // Views are counted per id, so two addView calls need two removeView calls before the tile
        // stops being checked.
        ++m_views[id];
        if (!m_timer.isActive()) m_timer.start();
    }

    void remove(const QString &id)
    {
        auto it = m_views.find(id);
        if (it == m_views.end()) return;
        // When the last view closes, the remembered values are dropped, so the next add only
        // records and does not compare. The size stays.
        if (--it.value() <= 0) {
            m_views.erase(it);
            m_last.remove(id);
        }
        if (m_views.isEmpty()) m_timer.stop();
    }

    [[nodiscard]] int viewCount(const QString &id) const { return m_views.value(id); }
    void setSize(const QString &id, QSize size) { m_sizes.insert(id, size); }
    [[nodiscard]] QSize size(const QString &id) const { return m_sizes.value(id); }

    // Compares the values of every shown schema with the last check.
    void check()
    {
        // With no house loaded the check does nothing.
        House *house = m_engine.currentHouse();
        if (!house) return;
        for (auto it = m_views.begin(); it != m_views.end();) {
            const Item *tile = house->find(it.key());
            // Views of tiles that were removed or are no longer schema tiles are dropped, and so
            // are their values.
            if (!tile || tile->type != QLatin1String("AdvancedSchemaWidget")) {
                m_last.remove(it.key());
                it = m_views.erase(it);
                continue;
            }
            try {
                // The schema is read again on each check, so edits to the setting take effect. The
                // first check of a tile only records its values.
                const QStringList values = Schema::of(*house, *tile).valueTexts(*house);
                const auto last = m_last.constFind(it.key());
                // The Meta notice goes out only when earlier values exist and differ from the new
                // ones.
                if (last != m_last.constEnd() && last.value() != values) house->markChanged(it.key(), UpdateMode::Meta);
                m_last.insert(it.key(), values);
            } catch (const MethodError &) {
                // A malformed schema is reported when the tile asks for its picture.
            }
            ++it;
        }
        if (m_views.isEmpty()) m_timer.stop();
    }

private:
    Engine &m_engine;
    QTimer m_timer;
    QHash<QString, int> m_views;
    QHash<QString, QSize> m_sizes;
    QHash<QString, QStringList> m_last;
};

int pixels(const QString &text, const QString &what)
{
    // A null text, meaning not known yet, gives 0; an empty but non-null text still goes to
    // parseInteger.
    if (text.isNull()) return 0; // not known yet
    const qint64 v = parseInteger(text, what);
    // Accepts 0 to kMaxPixels inclusive.
    if (v < 0 || v > kMaxPixels) throw MethodError(QStringLiteral("%1 %2 is outside 0 to %3").arg(what, text).arg(kMaxPixels));
    return int(v);
}

} // namespace

void registerSchemaMethods(DemoHostCore &core, Engine &engine)
{
    // Shared, so every method below uses one SchemaViews, which lives as long as any of them.
    auto views = std::make_shared<SchemaViews>(engine);
    // The schema is built afresh on every call; itemOfType throws when the id is not an
    // AdvancedSchemaWidget.
    const auto schemaOf = [&engine](const QString &id) {
        const House &house = engine.house();
        return Schema::of(house, itemOfType(house, id, QStringLiteral("AdvancedSchemaWidget")));
    };
    const auto translate = [&engine](const QString &text) { return engine.configText(text); };

    core.add("cli::qualitySvgRenderer", [&engine](const Args &) {
        // Only a JSON true gives true; a missing key or any other type gives false.
        const QJsonValue v = engine.house().document().value(QStringLiteral("qualitySvgRenderer"));
        return boolText(v.isBool() && v.toBool());
    });
    core.add("advancedSchemaWidget::addView", [&engine, views](const Args &a) {
        (void)itemOfType(engine.house(), a[0], QStringLiteral("AdvancedSchemaWidget"));
        views->add(a[0]);
        return QString();
    });
    // No check here: an id that has no views is ignored.
    core.add("advancedSchemaWidget::removeView", [views](const Args &a) {
        views->remove(a[0]);
        return QString();
    });
    core.add("advancedSchemaWidget::getCurrentSvg", [&engine, schemaOf, translate](const Args &a) {
        return schemaOf(a[0]).svg(engine.house(), translate);
    });
    core.add("advancedSchemaWidget::getCurrentPng", [&engine, schemaOf, translate, views](const Args &a) {
        const Schema schema = schemaOf(a[0]);
        // If either side is 0, the size from the last resized call is used. With none stored,
        // QSize() has negative sides, and png then keeps the schema's own size.
        QSize size(pixels(a[1], QStringLiteral("Width")), pixels(a[2], QStringLiteral("Height")));
        if (size.isEmpty()) size = views->size(a[0]);
        // The PNG bytes are answered as base64 text.
        return QString::fromLatin1(schema.png(engine.house(), translate, size.width(), size.height()).toBase64());
    });
    core.add("advancedSchemaWidget::getCurrentPngAspectRatio", [schemaOf](const Args &a) {
        const Schema schema = schemaOf(a[0]);
        // Example: 800 by 450 gives about 1.778.
        return numberText(schema.width() / schema.height());
    });
    core.add("advancedSchemaWidget::resized", [&engine, views](const Args &a) {
        (void)itemOfType(engine.house(), a[0], QStringLiteral("AdvancedSchemaWidget"));
        const QSize size(pixels(a[1], QStringLiteral("Width")), pixels(a[2], QStringLiteral("Height")));
        // A repeated, unchanged size sends no notice.
        if (size == views->size(a[0])) return QString();
        views->setSize(a[0], size);
        // A picture for the new size replaces the one the tile has.
        engine.house().markChanged(a[0], UpdateMode::Meta);
        return QString();
    });
    core.add("advancedSchemaWidget::click", [schemaOf](const Args &a) {
        // X and Y are percentages of the picture; when no hotspot is hit, itemAt's empty answer
        // goes through orNull.
        const double x = parseNumber(a[1], QStringLiteral("X"));
        const double y = parseNumber(a[2], QStringLiteral("Y"));
        return orNull(schemaOf(a[0]).itemAt(x, y));
    });
}

} // namespace demo::items
