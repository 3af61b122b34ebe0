/*
 * Checks that ChannelRegistry answers invoke() through the handler set for a channel name, passing
 * the method and argument to that handler and returning its ChannelReply, and that a channel with
 * no handler replies not implemented.
 */
#include "platform/ChannelRegistry.h"

#include <gtest/gtest.h>

using namespace pennoxa;

class ChannelRegistryTest : public ::testing::Test {
protected:
    ChannelRegistry registry;
};

TEST_F(ChannelRegistryTest, UnansweredChannelIsNotImplemented)
{
    // No setHandler call comes before this, so the fixture's fresh registry has nothing for the
    // channel.
    EXPECT_TRUE(registry.invoke(QStringLiteral("com.pennoxa/test"), QStringLiteral("x")).isNotImplemented());
}

TEST_F(ChannelRegistryTest, HandlerReceivesMethodAndArgument)
{
    registry.setHandler(
        QStringLiteral("com.pennoxa/test"), [](const QString& method, const QVariant& argument) {
            if (method == QLatin1String("double")) {
                return ChannelReply::success(argument.toInt() * 2);
            }
            if (method == QLatin1String("fail")) {
                return ChannelReply::error(QStringLiteral("BAD"), QStringLiteral("went wrong"));
            }
            return ChannelReply::notImplemented();
        });

    const auto doubled = registry.invoke(QStringLiteral("com.pennoxa/test"), QStringLiteral("double"), 21);
    ASSERT_TRUE(doubled.isSuccess());
    EXPECT_EQ(doubled.value.toInt(), 42);

    const auto failed = registry.invoke(QStringLiteral("com.pennoxa/test"), QStringLiteral("fail"));
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.code, QStringLiteral("BAD"));
    EXPECT_EQ(failed.message, QStringLiteral("went wrong"));

    // The handler returns notImplemented for any method it does not know, so an unknown method on
    // a known channel gets the same reply kind as an unknown channel.
    EXPECT_TRUE(
        registry.invoke(QStringLiteral("com.pennoxa/test"), QStringLiteral("other")).isNotImplemented());
}
