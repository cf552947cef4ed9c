#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The customer of the loaded configuration, which may differ from the brand
// edition of the app; a few tiles and menu entries change with it.
class Customer {
public:
    // "customer::name", asked anew at every configuration load.
    static QCoro::Task<void> init();

    [[nodiscard]] static QString customer() { return s_customer; } // null before the first load
    [[nodiscard]] static bool isQuenlor() { return s_customer == QLatin1String("QUENLOR"); }
    [[nodiscard]] static bool isGallovinta() { return s_customer == QLatin1String("GALLOVINTA"); }
    [[nodiscard]] static bool isKoplu() { return s_customer == QLatin1String("KOPLU"); }
    [[nodiscard]] static bool isDravo() { return s_customer == QLatin1String("DRAVO"); }

    static void setForTest(const QString &customer) { s_customer = customer; }
    static void reset() { s_customer = QString(); }

private:
    static inline QString s_customer;
};
