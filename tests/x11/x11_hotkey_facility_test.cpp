/*
 * Runs X11HotkeyFacility against its own Xvfb display, started once for the whole suite, and
 * drives it with xdotool so key presses arrive as real input. Each test gets a fresh facility
 * connected to that display, registers combinations with counting callbacks, types keys, then
 * pumps the Qt event loop until the counts reach the expected values or a deadline passes. Because
 * the server outlives each test, the lock-key test turns both locks off again before it ends.
 */
#include "platform/x11/X11HotkeyFacility.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

using namespace pennoxa;
using pennoxa::x11::X11HotkeyFacility;

namespace {

// A private X server for the whole suite, so grabs never touch the developer's desktop.
class PrivateXServer {
public:
    PrivateXServer()
    {
        // Display numbers 140 to 199 are tried in turn, skipping any that already has a lock file
        // in /tmp.
        for (int number = 140; number < 200; ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
                continue;
            }
            name_ = QStringLiteral(":%1").arg(number).toUtf8();
            process_.start(QStringLiteral("Xvfb"),
                { QString::fromUtf8(name_), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("320x240x24") });
            // If Xvfb cannot even be launched, no further number is tried and ready_ stays false.
            if (!process_.waitForStarted(5000)) {
                return;
            }
            const QDeadlineTimer deadline(10000);
            // Polls with a throwaway connection every 50 ms for up to 10 s, stopping early if Xvfb
            // exits.
            while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
                xcb_connection_t* probe = xcb_connect(name_.constData(), nullptr);
                const bool up = xcb_connection_has_error(probe) == 0;
                xcb_disconnect(probe);
                if (up) {
                    ready_ = true;
                    return;
                }
                QThread::msleep(50);
            }
            // A server that never accepted a connection is killed and the next display number is
            // tried.
            process_.kill();
            process_.waitForFinished();
        }
    }

    ~PrivateXServer()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }

    bool ready() const { return ready_; }
    const char* name() const { return name_.constData(); }

    // Presses keys as a person would, through the XTEST extension.
    bool type(const QStringList& xdotoolArguments) const
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // DISPLAY points xdotool at the private server; success needs it to finish within 10 s
        // with exit code 0.
        environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(name_));
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), xdotoolArguments);
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }

private:
    QProcess process_;
    QByteArray name_;
    bool ready_ = false;
};

class X11HotkeyFacilityTest : public ::testing::Test {
protected:
    // One server per suite; SetUp skips each test when it did not come up.
    static void SetUpTestSuite() { server_ = new PrivateXServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        if (!server_->ready()) {
            GTEST_SKIP() << "Xvfb could not be started";
        }
        // A fresh facility per test, owned by the fixture and destroyed with it after the test.
        facility_ = std::make_unique<X11HotkeyFacility>(server_->name());
        ASSERT_TRUE(facility_->isConnected());
    }

    // Runs the event loop until the count reaches the wanted value or nothing more can come.
    static bool waitFor(const int& count, int wanted)
    {
        const QDeadlineTimer deadline(5000);
        while (count < wanted && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return count >= wanted;
    }

    // Lets any key event that was going to arrive arrive.
    static void settle()
    {
        const QDeadlineTimer deadline(300);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    static HotkeyRegistration combo(const char* id, PhysicalKey key, QList<KeyModifier> modifiers)
    {
        return HotkeyRegistration { QString::fromLatin1(id), key, std::move(modifiers) };
    }

    static PrivateXServer* server_;
    std::unique_ptr<X11HotkeyFacility> facility_;
};

PrivateXServer* X11HotkeyFacilityTest::server_ = nullptr;

TEST_F(X11HotkeyFacilityTest, PressedCombinationCallsItsCallbackOnly)
{
    int undo = 0;
    int magnifier = 0;
    // registerHotkey returns an empty result on success and an error text on failure, so
    // ASSERT_FALSE means registered.
    ASSERT_FALSE(
        facility_->registerHotkey(combo("undo", PhysicalKey::z, { KeyModifier::control }), [&] { ++undo; }));
    ASSERT_FALSE(facility_->registerHotkey(combo("m", PhysicalKey::m, {}), [&] { ++magnifier; }));

    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("ctrl+z") }));
    EXPECT_TRUE(waitFor(undo, 1));
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("m") }));
    EXPECT_TRUE(waitFor(magnifier, 1));
    // Other modifiers make another combination.
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("ctrl+shift+z") }));
    settle();
    EXPECT_EQ(undo, 1);
    EXPECT_EQ(magnifier, 1);
}

TEST_F(X11HotkeyFacilityTest, SuperAndAltNameTheirKeys)
{
    int count = 0;
    ASSERT_FALSE(facility_->registerHotkey(
        combo("s", PhysicalKey::forwardDelete, { KeyModifier::super, KeyModifier::alt }), [&] { ++count; }));
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("super+alt+Delete") }));
    EXPECT_TRUE(waitFor(count, 1));
}

TEST_F(X11HotkeyFacilityTest, WorksWithCapsLockAndNumLockOn)
{
    int count = 0;
    ASSERT_FALSE(
        facility_->registerHotkey(combo("f5", PhysicalKey::f5, { KeyModifier::shift }), [&] { ++count; }));
    // Each key in one xdotool call is pressed and released in turn, so this turns both locks on
    // before Shift+F5.
    ASSERT_TRUE(
        server_->type({ QStringLiteral("key"), QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock") }));
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("shift+F5") }));
    EXPECT_TRUE(waitFor(count, 1));
    // Num_Lock off again leaves only Caps Lock on for the second press; the last Caps_Lock turns
    // it off so later tests on the shared server start with both locks off.
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("Num_Lock") }));
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("shift+F5") }));
    EXPECT_TRUE(waitFor(count, 2));
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("Caps_Lock") }));
}

TEST_F(X11HotkeyFacilityTest, CombinationHeldByAnotherClientIsRefusedWithoutHarm)
{
    xcb_connection_t* other = xcb_connect(server_->name(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // Ctrl+K under the numlock-free state: one of the four variants the facility asks for.
    const std::uint8_t keycodeK = 45;
    // The other client's grab error, if any, is freed unread.
    std::free(xcb_request_check(other,
        xcb_grab_key_checked(
            other, 0, root, XCB_MOD_MASK_CONTROL, keycodeK, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));

    int count = 0;
    const auto refused
        = facility_->registerHotkey(combo("k", PhysicalKey::k, { KeyModifier::control }), [&] { ++count; });
    ASSERT_TRUE(refused);
    // The error text names BadAccess, the X error for a key already grabbed by another client.
    EXPECT_TRUE(refused->contains(QStringLiteral("BadAccess"))) << refused->toStdString();

    // The facility is still usable, and once the other client lets go the combination is free.
    int otherCount = 0;
    EXPECT_FALSE(facility_->registerHotkey(
        combo("j", PhysicalKey::j, { KeyModifier::control }), [&] { ++otherCount; }));
    // Closing the other connection makes the server drop that client's grabs, so the same
    // registration now succeeds.
    xcb_disconnect(other);
    EXPECT_FALSE(
        facility_->registerHotkey(combo("k", PhysicalKey::k, { KeyModifier::control }), [&] { ++count; }));
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("ctrl+k") }));
    EXPECT_TRUE(waitFor(count, 1));
}

TEST_F(X11HotkeyFacilityTest, UnregisteredCombinationsStopReachingTheCallbacks)
{
    int first = 0;
    int second = 0;
    int third = 0;
    ASSERT_FALSE(
        facility_->registerHotkey(combo("1", PhysicalKey::digit1, { KeyModifier::alt }), [&] { ++first; }));
    ASSERT_FALSE(
        facility_->registerHotkey(combo("2", PhysicalKey::digit1, { KeyModifier::alt }), [&] { ++second; }));
    ASSERT_FALSE(facility_->registerHotkey(combo("3", PhysicalKey::bracketLeft, {}), [&] { ++third; }));

    // Two registrations of one combination: removing one keeps the other.
    EXPECT_FALSE(facility_->unregisterHotkey(QStringLiteral("1")));
    // The second removal of id "1" reports failure, while id "2" still fires on Alt+1.
    EXPECT_TRUE(facility_->unregisterHotkey(QStringLiteral("1")));
    ASSERT_TRUE(server_->type({ QStringLiteral("key"), QStringLiteral("alt+1") }));
    EXPECT_TRUE(waitFor(second, 1));
    EXPECT_EQ(first, 0);

    // After unregisterAll neither remaining combination reaches its callback.
    facility_->unregisterAll();
    ASSERT_TRUE(
        server_->type({ QStringLiteral("key"), QStringLiteral("alt+1"), QStringLiteral("bracketleft") }));
    settle();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 0);

    // Released grabs are free for other clients again.
    xcb_connection_t* other = xcb_connect(server_->name(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // A plain grab of keycode 34 by a new client must succeed, returning no error, once the
    // facility has let go.
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 0, root, 0, 34, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr);
    std::free(error);
    xcb_disconnect(other);
}

TEST_F(X11HotkeyFacilityTest, NoServerMeansEveryRegistrationFails)
{
    // No server answers on :999, so the facility stays unconnected; registering returns an error
    // and unregisterAll must still be callable.
    X11HotkeyFacility facility(":999");
    EXPECT_FALSE(facility.isConnected());
    EXPECT_TRUE(facility.registerHotkey(combo("a", PhysicalKey::a, {}), [] {}));
    facility.unregisterAll();
}

} // namespace
