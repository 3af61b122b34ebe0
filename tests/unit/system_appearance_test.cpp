/*
 * Checks that SystemAppearance takes dark or light from the freedesktop Settings portal's
 * color-scheme key and follows its changes. Each test publishes a fake portal on a private session
 * bus and connects a SystemAppearance to it. Portal values are chosen to oppose the application
 * palette, so a result that differs from the palette proves the portal was read. Without a
 * preference or without a bus, the palette decides.
 */
#include "services/SystemAppearance.h"
#include "support/FakeAppearancePortal.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeAppearancePortal;
using pennoxa::testing::PrivateSessionBus;

namespace {

// A portal from before ReadOne existed, whose Read nests the value in a second variant.
class OldPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        Q_UNUSED(group);
        Q_UNUSED(key);
        // The reply wraps a variant inside the reply variant, a shape SystemAppearance has to
        // unwrap.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

class SystemAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test needs its own session bus, so without dbus-daemon it cannot run.
        if (!PrivateSessionBus::available()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        ASSERT_TRUE(bus.start());
        clientBus = &*bus.clientBus;
    }

    void publish(QObject* portal) { ASSERT_TRUE(bus.publish(portal)); }

    // Dark means a Window colour whose lightness, on a 0 to 255 scale, is below 128.
    static bool paletteDark() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

    PrivateSessionBus bus;
    QDBusConnection* clientBus = nullptr;
};

TEST_F(SystemAppearanceTest, FollowsThePortalsColourSchemeAndItsChanges)
{
    FakeAppearancePortal portal;
    portal.scheme = paletteDark() ? 2 : 1; // the opposite of the palette, so the portal must win
    publish(&portal);

    SystemAppearance appearance(*clientBus);
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    // The first reading arrives asynchronously and is announced through changed.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(appearance.isDark(), !paletteDark());

    Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
        QDBusVariant(paletteDark() ? 1U : 2U));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(appearance.isDark(), paletteDark());

    // Another key of the same group changes nothing.
    Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
        QDBusVariant(paletteDark() ? 2U : 1U));
    // No signal within 300 ms is taken to mean none was sent.
    EXPECT_FALSE(changed.wait(300));
}

TEST_F(SystemAppearanceTest, ReadsTheNestedValueOfAnOlderPortal)
{
    OldPortal portal;
    // Again the opposite of the palette, so a result that differs from the palette proves the
    // nested value was read.
    portal.scheme = paletteDark() ? 2 : 1;
    publish(&portal);

    SystemAppearance appearance(*clientBus);
    EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.isDark() != paletteDark(); }, 5000));
}

TEST_F(SystemAppearanceTest, FallsBackToThePaletteWithoutAPreference)
{
    FakeAppearancePortal portal;
    // Scheme 0 states no preference.
    portal.scheme = 0;
    publish(&portal);
    SystemAppearance withPortal(*clientBus);
    // A connection by a name that was never opened, so no portal can answer.
    SystemAppearance withoutBus(QDBusConnection(QStringLiteral("not connected")));
    // Gives any reply time to arrive before checking that both fell back to the palette.
    QTest::qWait(300);
    EXPECT_EQ(withPortal.isDark(), paletteDark());
    EXPECT_EQ(withoutBus.isDark(), paletteDark());
}

TEST(SystemAppearanceScheme, MapsFreedesktopValues)
{
    // 1 maps to dark and 2 to light; 0 and any unknown value give no answer, which leaves the
    // choice to the palette.
    EXPECT_EQ(SystemAppearance::darkFromColorScheme(0), std::nullopt);
    EXPECT_EQ(SystemAppearance::darkFromColorScheme(1), true);
    EXPECT_EQ(SystemAppearance::darkFromColorScheme(2), false);
    EXPECT_EQ(SystemAppearance::darkFromColorScheme(7), std::nullopt);
}

} // namespace

#include "system_appearance_test.moc"
