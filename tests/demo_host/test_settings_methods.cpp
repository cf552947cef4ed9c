// The settings' host methods on the shipped demo houses: user roles with and
// without password (a wrong one refused, no password in a log line or in the
// store), the controller clock that "controller::setTime" sets and that stays
// set when the house loads again, whether a house has a hub, what the about
// pages read before any house is loaded, and the libraries with the licence
// texts read from the system's copyright files.
#include "demo_harness.h"

#include "demo_host/libraries.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QString kDark = u"C-DEMO-VELT-R001"_s;

demo::DemoOptions shippedHouses(const QString &dir)
{
    demo::DemoOptions o = DemoHarness::testOptions(dir);
    o.catalogue.clear(); // the compiled-in catalogue with the demo houses
    return o;
}

QJsonArray array(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).array(); }

} // namespace

class TestSettingsMethods : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<DemoHarness> demo;

    void load(const QString &id) { QCOMPARE(demo->call(u"config::loadFromCloud"_s, {id}), u"true"_s); }

    QJsonArray role(const QString &id)
    {
        for (const QJsonValue &r : array(demo->call(u"config::roles"_s)))
            if (r.toArray().at(0).toString() == id) return r.toArray();
        return {};
    }

private Q_SLOTS:
    void init()
    {
        demo = std::make_unique<DemoHarness>(shippedHouses(dir.path()), dir.path());
    }
    void cleanup() { demo.reset(); }

    void rolesAsListed()
    {
        load(kDark);
        const QJsonArray roles = array(demo->call(u"config::roles"_s));
        QCOMPARE(roles.size(), 3);
        QCOMPARE(roles.at(0).toArray(), (QJsonArray{u"guest"_s, u"Guest"_s, false, false}));
        QCOMPARE(roles.at(1).toArray(), (QJsonArray{u"owner"_s, u"Owner"_s, false, true}));
        // Names are configuration texts: German in a German configuration.
        QCOMPARE(demo->call(u"translations::setConfigLanguage"_s, {u"de"_s}), QString());
        QCOMPARE(role(u"service"_s).at(1).toString(), u"Servicetechniker"_s);
        QVERIFY(demo->call(u"config::roleLogin"_s, {u"nobody"_s, u""_s}).startsWith(u"__MC_Error__Unknown role nobody"_s));
    }

    void login_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no password, empty text") << u"guest"_s << u""_s << true;
        QTest::newRow("no password, a text given") << u"guest"_s << u"x"_s << false;
        QTest::newRow("right password") << u"owner"_s << u"Owner2024"_s << true;
        QTest::newRow("wrong password") << u"owner"_s << u"owner2024"_s << false;
        QTest::newRow("empty password") << u"owner"_s << u""_s << false;
        QTest::newRow("another role's password") << u"service"_s << u"Owner2024"_s << false;
    }
    void login()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        load(kDark);
        MessageLog log;
        QCOMPARE(demo->call(u"config::roleLogin"_s, {role, password}), accepted ? u"true"_s : u"false"_s);
        QCOMPARE(this->role(role).at(2).toBool(), accepted);
        QCOMPARE(demo->call(u"config::reloadAuthorization"_s), QString());
        if (!password.isEmpty()) {
            for (const QString &line : std::as_const(MessageLog::lines)) QVERIFY2(!line.contains(password), qPrintable(line));
        }
        // A log-out ends it; a second one is harmless.
        QCOMPARE(demo->call(u"config::roleLogout"_s, {role}), QString());
        QCOMPARE(demo->call(u"config::roleLogout"_s, {role}), QString());
        QCOMPARE(this->role(role).at(2).toBool(), false);
    }

    // A login lasts while the host runs, per configuration; no file of the data folder holds a password.
    void loginsStayWithTheirConfigurationAndLeaveNoPassword()
    {
        load(kDark);
        QCOMPARE(demo->call(u"config::roleLogin"_s, {u"owner"_s, u"Owner2024"_s}), u"true"_s);
        load(u"C-DEMO-VELT-R002"_s);
        QCOMPARE(role(u"owner"_s).at(2).toBool(), false);
        load(kDark);
        QCOMPARE(role(u"owner"_s).at(2).toBool(), true);
        demo.reset(); // everything written
        QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        int seen = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains("Owner2024"), qPrintable(file.fileName()));
            QVERIFY2(!bytes.contains(QString(u"Owner2024"_s).toUtf8().toHex()), qPrintable(file.fileName()));
            ++seen;
        }
        QVERIFY(seen > 0);
    }

    // The dark house's home controller runs 23 minutes late until its clock is set; the clock
    // tile shows the controller's time, and a house loaded again keeps the clock that was set.
    void controllerClock()
    {
        demo->engine().setNowForTest(1'700'000'000'000);
        load(kDark);
        QCOMPARE(demo->call(u"controller::time"_s, {u"home"_s}).toLongLong(), 1'700'000'000'000 - 1380'000);
        QCOMPARE(demo->call(u"controller::time"_s, {u"hp"_s}).toLongLong(), 1'700'000'000'000);
        const qint64 tileBefore = demo->call(u"clockWidget::getMillis"_s, {u"home.clock"_s}).toLongLong();
        QCOMPARE(demo->call(u"controller::setTime"_s, {u"home"_s, QString()}), QString());
        QCOMPARE(demo->call(u"controller::time"_s, {u"home"_s}).toLongLong(), 1'700'000'000'000);
        QCOMPARE(demo->call(u"clockWidget::getMillis"_s, {u"home.clock"_s}).toLongLong() - tileBefore, 1380'000);
        load(kDark);
        QCOMPARE(demo->call(u"controller::time"_s, {u"home"_s}).toLongLong(), 1'700'000'000'000);
        QVERIFY(demo->call(u"controller::setTime"_s, {u"nope"_s, QString()}).startsWith(u"__MC_Error__"_s));
    }

    void configHasHub_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("hasHub");
        QTest::newRow("dark: cloud through a hub") << kDark << u"true"_s;
        QTest::newRow("light: one controller by hub") << u"C-DEMO-VELT-R002"_s << u"true"_s;
        QTest::newRow("Siemens: no hub") << u"C-DEMO-VELT-R003"_s << u"false"_s;
    }
    void configHasHub()
    {
        QFETCH(QString, config);
        QFETCH(QString, hasHub);
        load(config);
        QCOMPARE(demo->call(u"hubs::configHasHub"_s), hasHub);
    }

    // The launcher's about page asks these before any house is loaded.
    void aboutPageWithoutAHouse()
    {
        QCOMPARE(demo->call(u"config::additionalSettings"_s), QString());
        QCOMPARE(demo->call(u"config::hasEula"_s), u"false"_s);
        load(kDark);
        QCOMPARE(array(demo->call(u"config::additionalSettings"_s)).size(), 2);
        QCOMPARE(demo->call(u"config::hasEula"_s), u"true"_s);
    }

    // Every library the app links, each with its licence's name and text as its package states them.
    void librariesAndLicences()
    {
        const QJsonArray libraries = array(demo->call(u"libraries::app"_s));
        const QJsonObject licences = QJsonDocument::fromJson(demo->call(u"libraries::licenses"_s).toUtf8()).object();
        QMap<QString, QJsonObject> byName;
        for (const QJsonValue &v : libraries) byName.insert(v.toObject().value("name").toString(), v.toObject());
        for (const QString &name : {u"Qt Base (Core, GUI, Network, SQL)"_s, u"Qt Declarative (QML, Quick, Quick Controls)"_s,
                                    u"QCoro"_s, u"ZXing-C++"_s, u"SQLite"_s, u"libzip"_s, u"Material Icons"_s,
                                    u"Material Design Icons"_s})
            QVERIFY2(byName.contains(name), qPrintable(name + u" missing"_s));
        for (const QJsonObject &library : std::as_const(byName)) {
            const QString id = library.value("license").toString();
            const QJsonArray licence = licences.value(id).toArray();
            QVERIFY2(licence.size() == 2 && !licence.at(0).toString().isEmpty() && licence.at(1).toString().size() > 40,
                     qPrintable(library.value("name").toString() + u": "_s + id));
            QVERIFY2(!library.value("copyright").toString().isEmpty(), qPrintable(library.value("name").toString()));
        }
        const QJsonObject qt = byName.value(u"Qt Base (Core, GUI, Network, SQL)"_s);
        QVERIFY(qt.value("copyright").toString().contains(u"The Qt Company"_s));
        const QJsonArray qtLicence = licences.value(qt.value("license").toString()).toArray();
        QCOMPARE(qtLicence.at(0).toString(), u"GNU Lesser General Public License 3.0 or GNU General Public License 2.0"_s);
        // The whole licence from the system's common licences, not only the package's notice.
        QVERIFY(qtLicence.at(1).toString().contains(u"GNU LESSER GENERAL PUBLIC LICENSE"_s));
        const QJsonArray qcoro = licences.value(byName.value(u"QCoro"_s).value("license").toString()).toArray();
        QCOMPARE(qcoro.at(0).toString(), u"MIT License"_s);
        // Hard-wrapped lines are joined, so the text wraps where it is shown.
        QVERIFY(qcoro.at(1).toString().contains(u"Permission is hereby granted, free of charge, to any person obtaining a copy"_s));
        // A file in free text is its own licence.
        const QJsonArray zip = licences.value(byName.value(u"libzip"_s).value("license").toString()).toArray();
        QVERIFY(zip.at(1).toString().contains(u"Dieter Baron and Thomas Klausner"_s));
        // A list item keeps its own line, its continuation joined.
        QVERIFY(zip.at(1).toString().contains(u"\n2. Redistributions in binary form must reproduce the above copyright notice, this list"_s));
        QVERIFY(byName.value(u"libzip"_s).value("copyright").toString().contains(u"Dieter Baron"_s));
        QCOMPARE(zip.at(0).toString(), u"BSD 3-Clause License"_s);
    }

    void parseCopyright_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copyright");
        QTest::addColumn<QString>("license");
        QTest::addColumn<QString>("licenseText");
        const QString dep5 = u"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                             "Upstream-Name: thing\n\n"
                             "Files: debian/*\nCopyright: 2020 Packager\nLicense: GPL-2+\n\n"
                             "Files: *\nCopyright: 2019 First Holder\n           2021 Second Holder\nLicense: MIT\n\n"
                             "# License texts\n\n"
                             "License: MIT\n Permission is granted.\n .\n  Indented line.\n"_s;
        QTest::newRow("machine-readable") << dep5 << u"2019 First Holder\n2021 Second Holder"_s << u"MIT"_s
                                          << u"Permission is granted.\n\n Indented line."_s;
        QTest::newRow("free text") << u"This package was made by someone.\n\nCopyright (C) 1999 Some One\n\nLicense: do as you like\n"_s
                                   << u"Copyright (C) 1999 Some One"_s << QString() << QString();
    }
    void parseCopyright()
    {
        QFETCH(QString, text);
        QFETCH(QString, copyright);
        QFETCH(QString, license);
        QFETCH(QString, licenseText);
        const demo::CopyrightFile file = demo::parseCopyright(text);
        QCOMPARE(file.copyright, copyright);
        QCOMPARE(file.license, license);
        QCOMPARE(file.licenseTexts.value(license), licenseText);
    }

    void licenceNames()
    {
        QCOMPARE(demo::licenseDisplayName(u"GPL-3 with Qt-1.0 exception"_s), u"GNU General Public License 3.0 with Qt-1.0 exception"_s);
        QCOMPARE(demo::licenseDisplayName(u"Apache-2.0"_s), u"Apache License 2.0"_s);
        QCOMPARE(demo::licenseDisplayName(u"Unheard-of"_s), u"Unheard-of"_s);
    }
};

QTEST_GUILESS_MAIN(TestSettingsMethods)
#include "test_settings_methods.moc"
