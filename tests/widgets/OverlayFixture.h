#pragma once

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/OverlayScreen.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "support/TestDisplays.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pennoxa::testing {

// The real models over a preferences file in a temporary folder, and the overlay screen in a
// fake window once a test asks for it.
class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
        settings_.loadSettings();
    }

    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Creates the overlay, lets beforeShow plug into it, then shows it at size and runs what it
    // posted.
    OverlayScreen& showOverlay(
        QSize size = QSize(1600, 900), const std::function<void(OverlayScreen&)>& beforeShow = {})
    {
        screen_ = std::make_unique<OverlayScreen>(model_, settings_, window_, hotkeys_, displays_.service);
        if (beforeShow) {
            beforeShow(*screen_);
        }
        screen_->resize(size);
        screen_->show();
        runPostedEvents();
        return *screen_;
    }

    TemporaryDataHome dataHome_;
    QTemporaryDir configHome_;
    SettingsState settings_;
    MultiWorkspaceState model_;
    FakeWindowFacility window_;
    FakeHotkeyFacility hotkeys_;
    TestDisplays displays_;
    std::unique_ptr<OverlayScreen> screen_;
};

} // namespace pennoxa::testing
