#pragma once

// The one-second life of a house: values move toward their targets, switches
// and modes take effect, some values change on their own, alarms come and go.
// The rules come from the "sim" member of each device (docs/demo-host.md) and
// are compiled once, so a tick walks a flat list and touches no JSON.

#include "house.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QString>

#include <vector>

namespace demo {

class Simulation {
public:
    // Throws HouseError for a rule that names an unknown item or has a wrong shape.
    explicit Simulation(House &house);

    // Advances the house by `seconds`.
    void tick(double seconds);
    [[nodiscard]] int ruleCount() const { return int(m_rules.size()); }
    [[nodiscard]] double elapsed() const { return m_time; }

private:
    struct Rule {
        enum class Target { None, Towards, Follow, Wave, Constant };
        Item *item = nullptr;
        Target target = Target::None;
        Item *source = nullptr;        // Towards, Follow
        QList<std::pair<qint64, double>> map; // Follow: source state -> target
        double a = 0, b = 0, period = 60; // Wave: min, max, period; Constant: a
        double rate = 1;               // share of the distance covered per second
        double noise = 0;              // random amplitude around the target
        double toggleEvery = 0;        // binary: flips on its own every so many seconds
        double cycleEvery = 0;         // enumeration: next enabled state every so many seconds
        double sinceToggle = 0;
    };
    struct AlarmClock {
        QString alarm;
        qint64 cycleRaised = -1;
    };

    [[nodiscard]] double targetOf(Rule &rule);
    void step(Rule &rule, double seconds);

    House &m_house;
    std::vector<Rule> m_rules;
    std::vector<AlarmClock> m_alarms;
    // Clock tiles: the controller's clock runs, so each tick reports them changed.
    QStringList m_clocks;
    double m_time = 0;
    QRandomGenerator m_random{20240601};
};

} // namespace demo
