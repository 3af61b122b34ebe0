/*
 * Builds the application root and keeps the theme in step with the settings. The constructor gives
 * the settings a way to read the desktop's appearance, re-applies the theme on every settings
 * change and applies it once at construction. workspace() creates the annotation model on first
 * use; show() builds the overlay over that model and hands it to the window. The destructor
 * deletes the overlay before it disposes the workspace.
 */
#include "PennoxaApp.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "platform/WindowFacility.h"
#include "services/SystemAppearance.h"
#include "theme/AppTheme.h"
#include "theme/ThemeApplier.h"

namespace pennoxa {

const QString PennoxaApp::title = QStringLiteral("Pennoxa");

PennoxaApp::PennoxaApp(SettingsState& settings, SystemAppearance& appearance, WindowFacility& window,
    HotkeyFacility& hotkeys, const MultiMonitorService& displays, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , appearance_(appearance)
    , window_(window)
    , hotkeys_(hotkeys)
    , displays_(displays)
    , theme_(std::make_unique<ThemeApplier>())
{
    // The QPointer lets the source answer "not dark" once the SystemAppearance is gone, instead of
    // reading a destroyed object.
    settings_.setAppearanceSource([appearance = QPointer<SystemAppearance>(&appearance_)] {
        return appearance && appearance->isDark();
    });
    connect(&settings_, &SettingsState::changed, this, &PennoxaApp::applyTheme);
    // Through the settings, so the toolbar and the settings window restyle with the theme.
    connect(&appearance_, &SystemAppearance::changed, &settings_, &SettingsState::appearanceChanged);
    // The connection only reacts to later changes, so the starting theme is applied here.
    applyTheme();
}

PennoxaApp::~PennoxaApp()
{
    // The overlay goes first, while the workspace it was built on still exists; if the overlay was
    // already destroyed, the QPointer is null and this does nothing.
    delete overlay_;
    if (workspace_) {
        workspace_->dispose();
    }
}

MultiWorkspaceState& PennoxaApp::workspace()
{
    if (!workspace_) {
        workspace_ = std::make_unique<MultiWorkspaceState>();
    }
    return *workspace_;
}

void PennoxaApp::show()
{
    // A second call keeps the existing overlay rather than building another.
    if (overlay_) {
        return;
    }
    overlay_ = new OverlayScreen(workspace(), settings_, window_, hotkeys_, displays_);
    overlay_->setWindowTitle(title);
    window_.setContent(overlay_);
    overlay_->setFocus(Qt::OtherFocusReason);
}

ThemeData PennoxaApp::themeFor(const SettingsState& settings)
{
    const QColor accent = QColor::fromRgba(settings.accentColor());
    return settings.isDarkModeActive() ? AppTheme::getDark(accent) : AppTheme::getLight(accent);
}

void PennoxaApp::applyTheme()
{
    const ThemeData theme = themeFor(settings_);
    // Settings notify for every change; only a different theme is blended in.
    if (theme_->theme() != theme) {
        theme_->apply(theme);
    }
}

} // namespace pennoxa
