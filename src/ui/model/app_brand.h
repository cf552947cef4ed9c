#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

// The brand edition of the app, told by the host core at start-up and fixed
// for the life of the process.
class AppBrand {
public:
    static QCoro::Task<void> init(); // cached "brand::name" and "brand::registration"

    [[nodiscard]] static QString customer() { return s_customer; }
    [[nodiscard]] static QString appName();
    [[nodiscard]] static QColor primaryColor();
    [[nodiscard]] static QColor primaryColorDark();
    [[nodiscard]] static QString launcherLogo(); // asset path, "assets/..."
    [[nodiscard]] static QString demoConfig();

    [[nodiscard]] static bool isBranded() { return s_customer != QLatin1String("VELTRANO"); }
    [[nodiscard]] static bool isBrisko() { return s_customer == QLatin1String("BRISKO"); }
    [[nodiscard]] static bool isGallovinta() { return s_customer == QLatin1String("GALLOVINTA"); }
    [[nodiscard]] static bool isQuenlor() { return s_customer == QLatin1String("QUENLOR"); }
    [[nodiscard]] static bool isDravo() { return s_customer == QLatin1String("DRAVO"); }
    [[nodiscard]] static bool isQuenlorWithRegistration() { return isQuenlor() && s_registration; }
    [[nodiscard]] static bool registration() { return s_registration; }
    [[nodiscard]] static QColor launcherBackgroundColor();
    [[nodiscard]] static QColor launcherIconColor();

    static void setForTest(const QString &customer, bool registration);

private:
    static inline QString s_customer;
    static inline bool s_registration = false;
};
