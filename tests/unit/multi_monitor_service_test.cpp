/*
 * Tests how MultiMonitorService works out display geometry. It first asks the registry's screen
 * channel for "getFullScreenBounds". If no usable list of frames comes back, it falls back to a
 * DisplayInfoFacility, here a fake whose primary display throws when unset. The tests cover the
 * union of frames, the kinds of replies that count as unusable, the panel shift applied in the
 * fallback and errors passing through to the caller.
 */
#include "platform/ChannelRegistry.h"
#include "services/MultiMonitorService.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pennoxa;

namespace {

// allDisplays returns whatever the test stores. primaryDisplay throws when no primary is set,
// which lets a test check that facility errors propagate.
class FakeDisplays final : public DisplayInfoFacility {
public:
    QList<DisplayInfo> displays;
    std::optional<DisplayInfo> primary;

    QList<DisplayInfo> allDisplays() const override { return displays; }
    DisplayInfo primaryDisplay() const override
    {
        if (!primary) {
            throw std::runtime_error("no display");
        }
        return *primary;
    }
};

// The id is passed twice and the size twice, with 1.0 last, so tests vary only the id, the size
// and the optional position.
DisplayInfo display(const QString& id, QSizeF size, std::optional<QPointF> visiblePosition)
{
    return { id, id, size, visiblePosition, size, 1.0 };
}

// The values are QVariants, so tests can feed doubles, integers or text and see which are
// accepted.
QVariantMap frame(const QVariant& x, const QVariant& y, const QVariant& width, const QVariant& height)
{
    return { { QStringLiteral("x"), x }, { QStringLiteral("y"), y }, { QStringLiteral("width"), width },
        { QStringLiteral("height"), height } };
}

class MultiMonitorServiceTest : public ::testing::Test {
protected:
    void hostReplies(ChannelReply reply)
    {
        // The handler gives the canned reply only to "getFullScreenBounds" and answers
        // notImplemented to every other method.
        registry.setHandler(channels::screen, [reply](const QString& method, const QVariant&) {
            return method == QLatin1String("getFullScreenBounds") ? reply : ChannelReply::notImplemented();
        });
    }

    FakeDisplays facility;
    ChannelRegistry registry;
    // Declared last because the service is constructed from the registry and the facility above
    // it.
    MultiMonitorService displays { registry, &facility };
};

TEST_F(MultiMonitorServiceTest, TotalBoundsAreTheUnionOfTheHostsFrames)
{
    struct Case {
        const char* name;
        QVariantList frames;
        QRectF bounds;
    };
    for (const Case& c : {
             // Worked union for the second case: left = -1920 and top = -180, right = max(1440, 0)
             // = 1440 and bottom = max(900, 900) = 900, giving width 3360 and height 1080.
             Case { "one display", { frame(0.0, 0.0, 1440.0, 900.0) }, { 0, 0, 1440, 900 } },
             Case { "wider display left of the primary, bottoms aligned",
                 { frame(0.0, 0.0, 1440.0, 900.0), frame(-1920.0, -180.0, 1920.0, 1080.0) },
                 { -1920, -180, 3360, 1080 } },
             Case { "integers accepted", { frame(0, 0, 1920, 1080), frame(0, -1080, 1920, 1080) },
                 { 0, -1080, 1920, 2160 } },
         }) {
        // A new handler replaces the previous one on each pass.
        hostReplies(ChannelReply::success(c.frames));
        EXPECT_EQ(displays.getTotalBounds(), c.bounds) << c.name;
        EXPECT_EQ(displays.getTotalOffset(), c.bounds.topLeft()) << c.name;
        EXPECT_EQ(displays.getTotalSize(), c.bounds.size()) << c.name;
    }
}

TEST_F(MultiMonitorServiceTest, FallsBackToTheFacilityWhenTheHostGivesNoUsableFrames)
{
    // The visible position (0, 25) is not in the expected rectangle, so the fallback total puts
    // this single display back at the origin.
    facility.displays = { display(QStringLiteral("main"), { 1440, 900 }, QPointF(0, 25)) };
    const QRectF expected(0, 0, 1440, 900);

    struct Case {
        const char* name;
        std::optional<ChannelReply> reply;
    };
    for (const Case& c : {
             Case { "no handler", std::nullopt },
             Case { "error", ChannelReply::error(QStringLiteral("FAILED")) },
             Case { "not implemented", ChannelReply::notImplemented() },
             Case { "empty list", ChannelReply::success(QVariantList {}) },
             Case { "not a list", ChannelReply::success(QStringLiteral("0,0,1440,900")) },
             Case { "frame not a map", ChannelReply::success(QVariantList { 1440 }) },
             Case { "missing key",
                 ChannelReply::success(QVariantList { QVariantMap { { QStringLiteral("x"), 0 } } }) },
             Case { "text number",
                 ChannelReply::success(QVariantList { frame(QStringLiteral("0"), 0, 10, 10) }) },
         }) {
        // Removing the handler on each pass makes the "no handler" case real and keeps an earlier
        // reply from leaking in.
        registry.removeHandler(channels::screen);
        if (c.reply) {
            hostReplies(*c.reply);
        }
        EXPECT_EQ(displays.getTotalBounds(), expected) << c.name;
    }
}

TEST_F(MultiMonitorServiceTest, FacilityUnionGrowsOverAllDisplaysAndUndoesTheFirstDisplaysTopPanel)
{
    facility.displays = { display(QStringLiteral("main"), { 1920, 1080 }, QPointF(0, 30)),
        display(QStringLiteral("right"), { 1440, 900 }, std::nullopt) };
    // The second display counts from (0, 0) without a visible position, so the union starts at the
    // top; the first display's panel offset is still taken off both edges.
    EXPECT_EQ(displays.getTotalBounds(), QRectF(0, -30, 1920, 1110));

    // With no displays listed, the primary display is used, and its 30-pixel offset is removed
    // again, giving the origin.
    facility.displays = {};
    facility.primary = display(QStringLiteral("main"), { 1280, 800 }, QPointF(0, 30));
    EXPECT_EQ(displays.getTotalBounds(), QRectF(0, 0, 1280, 800));
}

TEST_F(MultiMonitorServiceTest, FacilityErrorsReachTheCaller)
{
    // Neither displays, a primary nor a handler is set, so the fake's exception reaches the
    // caller.
    EXPECT_THROW(displays.getTotalBounds(), std::runtime_error);
    EXPECT_THROW(displays.getPrimaryDisplay(), std::runtime_error);
}

TEST_F(MultiMonitorServiceTest, DisplayBoundsKeepTheHostsOrderAndFallBackWithoutPanelShift)
{
    hostReplies(ChannelReply::success(
        QVariantList { frame(1920.0, 0.0, 1440.0, 900.0), frame(0.0, 0.0, 1920.0, 1080.0) }));
    // The host's frames come back in the order given, not sorted by position.
    EXPECT_EQ(
        displays.getAllDisplayBounds(), (QList<QRectF> { { 1920, 0, 1440, 900 }, { 0, 0, 1920, 1080 } }));

    registry.removeHandler(channels::screen);
    facility.displays = { display(QStringLiteral("main"), { 1440, 900 }, QPointF(0, 25)),
        display(QStringLiteral("left"), { 1920, 1080 }, QPointF(-1920, -180)) };
    // Unlike the total, the per-display fallback keeps the facility's positions as given,
    // including the 25-pixel offset.
    EXPECT_EQ(displays.getAllDisplayBounds(),
        (QList<QRectF> { { 0, 25, 1440, 900 }, { -1920, -180, 1920, 1080 } }));
    // The display list itself is passed through unchanged.
    EXPECT_EQ(displays.getAllDisplays(), facility.displays);
}

} // namespace
