/*
 * Checks choosePlatform against a table: each case builds a real argv with a program name, hands
 * it with an optional environment value to choosePlatform, then compares the chosen platform or
 * the error text. The test then reads argv up to argc after the call, so it relies on
 * choosePlatform taking its option out of argv in place, lowering argc and keeping the other
 * arguments in order.
 */
#include "platform/host/PlatformChoice.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace pennoxa;

namespace {

struct ChoiceCase {
    const char* name;
    std::vector<std::string> arguments; // after the program name
    // Unset means no environment value at all; an empty QString is treated as nothing asked too,
    // giving X11 without an error.
    std::optional<QString> variable;
    // Compared only when error is empty.
    HostPlatform platform;
    // A part of the error sentence; empty when the choice is valid.
    const char* error;
    // What Qt still sees after the program name.
    std::vector<std::string> left;
};

const std::optional<QString> unset;

const ChoiceCase cases[] = {
    { "nothing asked", {}, unset, HostPlatform::X11, "", {} },
    { "empty variable", {}, QString(), HostPlatform::X11, "", {} },
    { "option wayland", { "--platform", "wayland" }, unset, HostPlatform::Wayland, "", {} },
    { "option x11", { "--platform", "x11" }, unset, HostPlatform::X11, "", {} },
    { "option with equals", { "--platform=wayland" }, unset, HostPlatform::Wayland, "", {} },
    { "variable wayland", {}, QStringLiteral("wayland"), HostPlatform::Wayland, "", {} },
    { "option beats variable", { "--platform", "x11" }, QStringLiteral("wayland"), HostPlatform::X11, "",
        {} },
    { "last option wins", { "--platform", "x11", "--platform=wayland" }, unset, HostPlatform::Wayland, "",
        {} },
    { "other arguments kept in order", { "-style", "fusion", "--platform", "wayland", "file" }, unset,
        HostPlatform::Wayland, "", { "-style", "fusion", "file" } },
    { "unknown option value", { "--platform", "xcb" }, unset, HostPlatform::X11,
        "Unknown platform \"xcb\" in --platform", {} },
    { "unknown variable value", {}, QStringLiteral("Wayland"), HostPlatform::X11,
        "Unknown platform \"Wayland\" in PENNOXA_PLATFORM", {} },
    { "option without value", { "--platform" }, QStringLiteral("wayland"), HostPlatform::X11,
        "--platform needs a value", {} },
    { "similar option untouched", { "--platforms", "x" }, unset, HostPlatform::X11, "",
        { "--platforms", "x" } },
};

class PlatformChoiceTest : public testing::TestWithParam<ChoiceCase> { };

TEST_P(PlatformChoiceTest, DecidesAndTakesTheOptionOutOfTheArguments)
{
    const ChoiceCase& c = GetParam();
    // All strings are added before any pointer is taken, since growing the vector could move the
    // strings and leave earlier data() pointers dangling.
    std::vector<std::string> storage { "pennoxa" };
    storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    // The trailing null follows the C argv convention; the last check expects it to sit at
    // argv[argc] even after arguments are taken out.
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());

    const PlatformChoice choice = choosePlatform(argc, argv.data(), c.variable);

    // An empty error marks a valid case, e.g. "--platform x11" with the variable "wayland" must
    // give X11, because the option beats the variable.
    if (*c.error == '\0') {
        EXPECT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
        EXPECT_EQ(choice.platform, c.platform);
    } else {
        EXPECT_TRUE(choice.error.contains(QString::fromUtf8(c.error))) << choice.error.toStdString();
        EXPECT_TRUE(choice.error.endsWith(QLatin1Char('.'))) << "one sentence";
    }
    std::vector<std::string> left;
    for (int i = 1; i < argc; ++i) {
        left.emplace_back(argv[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr) << "argv stays terminated";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformChoiceTest, testing::ValuesIn(cases), TestCaseName());

} // namespace
