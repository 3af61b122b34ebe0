#pragma once

#include "models/BlurRegion.h"
#include "models/DrawingTool.h"
#include "models/SettingsEnums.h"
#include "models/ShortcutConfig.h"
#include "models/ToolConfig.h"
#include "services/LaunchAtStartup.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pennoxa {

class PreferencesStore;

// The user's preferences for the whole process, loaded from and written back to the preferences
// store. Emits changed() after each change that matters to others; setters write at once.
class SettingsState : public QObject {
    Q_OBJECT

public:
    // Obtains the preferences store; null, with the reason in error, when it is unavailable.
    using StoreProvider = std::function<std::shared_ptr<PreferencesStore>(QString& error)>;
    // Whether the desktop currently uses a dark appearance.
    using AppearanceSource = std::function<bool()>;

    static StoreProvider defaultStoreProvider(); // the file at PreferencesStore::defaultFilePath()

    explicit SettingsState(StoreProvider storeProvider = defaultStoreProvider(),
        LaunchAtStartup launchAtStartup = LaunchAtStartup(), QObject* parent = nullptr);
    ~SettingsState() override;

    PreferencesStore* preferences() const { return preferences_.get(); } // null until loaded
    const QString& storeFingerprint() const { return storeFingerprint_; }
    const QList<ToolConfig>& toolConfigs() const { return toolConfigs_; }
    QRgb defaultColor() const { return defaultColor_; }
    const QList<QRgb>& quickColors() const { return quickColors_; }
    const QList<ShortcutConfig>& shortcuts() const { return shortcuts_; }
    AppThemeMode themeMode() const { return themeMode_; }
    bool isToolbarHorizontal() const { return isToolbarHorizontal_; }
    QRgb accentColor() const { return accentColor_; }
    bool cursorIndicatorEnabled() const { return cursorIndicatorEnabled_; }
    bool rememberContentAfterExit() const { return rememberContentAfterExit_; }
    bool mouseWheelToolGroup() const { return mouseWheelToolGroup_; }
    bool stylusButtonEraser() const { return stylusButtonEraser_; }
    bool invertedStylusEraser() const { return invertedStylusEraser_; }
    bool autoOpenScreenshotPreview() const { return autoOpenScreenshotPreview_; }
    bool showScreenshotSnackbar() const { return showScreenshotSnackbar_; }
    bool useSeparateStrokeWidths() const { return useSeparateStrokeWidths_; }
    bool clearAnnotationsOnMinimize() const { return clearAnnotationsOnMinimize_; }
    const QMap<QString, double>& strokeWidthsByTool() const { return strokeWidthsByTool_; }
    PrivacyEffect privacyEffect() const { return privacyEffect_; }
    bool startOnLogin() const { return startOnLogin_; }
    bool sendCrashData() const { return sendCrashData_; }
    bool checkForUpdatesOnStartup() const { return checkForUpdatesOnStartup_; }
    bool blurClearOnMinimize() const { return blurClearOnMinimize_; }
    bool blurAllowUndoRedo() const { return blurAllowUndoRedo_; }
    bool blurAllowEraser() const { return blurAllowEraser_; }
    bool blurAllowClearAll() const { return blurAllowClearAll_; }
    bool enableBrowserExtension() const { return enableBrowserExtension_; }
    bool autoBrowserMode() const { return autoBrowserMode_; }
    bool showBrowserDrawTool() const { return showBrowserDrawTool_; }
    QPointF toolbarPosition() const { return toolbarPosition_; }
    const QStringList& whiteboardMonitorIds() const { return whiteboardMonitorIds_; }
    QRgb whiteboardColor() const { return whiteboardColor_; }
    int activeSettingsTab() const { return activeSettingsTab_; }
    // The whiteboard keeps its tool while its tab is open.
    bool isWhiteboardTabActive() const
    {
        return activeSettingsTab_ == static_cast<int>(SettingsTab::whiteboard);
    }
    int displayRefreshCount() const { return displayRefreshCount_; }
    ScreenshotOutputMode screenshotOutputMode() const { return screenshotOutputMode_; }
    const std::optional<QString>& screenshotPath() const { return screenshotPath_; }

    bool isDarkModeActive() const;
    // Until the host supplies the desktop's appearance, a dark palette window colour means dark.
    void setAppearanceSource(AppearanceSource source);
    // The desktop switched between light and dark: with the theme following it, every view that
    // draws by isDarkModeActive() is told, as for a change of the setting itself.
    void appearanceChanged();

    void loadSettings();
    void saveSettings();
    void resetFactoryDefaults();

    void setDefaultColor(QRgb color);
    void setQuickPaletteColor(int index, QRgb color);
    void setThemeMode(AppThemeMode mode);
    void setAccentColor(QRgb color);
    void setToolbarHorizontal(bool horizontal);
    void setToolbarPosition(QPointF position);
    void saveStrokeWidths(const QMap<QString, double>& widths);
    void setToolEnabled(ToolbarEntry tool, bool enabled);
    void setShortcut(const QString& action, const QString& keyCombo);
    void clearShortcut(const QString& action);
    void setScreenshotPath(const QString& path);
    void setScreenshotOutputMode(ScreenshotOutputMode mode);
    void setPrivacyEffect(PrivacyEffect effect);
    void setWhiteboardColor(QRgb color);
    void toggleWhiteboardMonitorId(const QString& id);
    void triggerDisplayRefresh();
    void setActiveSettingsTab(int tab);
    void setStartOnLogin(bool enabled);

    void setSendCrashData(bool value);
    void setCheckForUpdatesOnStartup(bool value);
    void setUseSeparateStrokeWidths(bool value);
    void setMouseWheelToolGroup(bool value);
    void setInvertedStylusEraser(bool value);
    void setStylusButtonEraser(bool value);
    void setCursorIndicatorEnabled(bool value);
    void setClearAnnotationsOnMinimize(bool value);
    void setRememberContentAfterExit(bool value);
    void setShowScreenshotSnackbar(bool value);
    void setAutoOpenScreenshotPreview(bool value);
    void setBlurClearOnMinimize(bool value);
    void setBlurAllowUndoRedo(bool value);
    void setBlurAllowEraser(bool value);
    void setBlurAllowClearAll(bool value);

Q_SIGNALS:
    void changed();
    // Sent just before changed() when the value differs from the one before, whichever way it
    // changed: a setter, a load or the factory reset.
    void defaultColorChanged(QRgb color);
    void toolbarHorizontalChanged(bool horizontal);
    void useSeparateStrokeWidthsChanged(bool value);
    void clearAnnotationsOnMinimizeChanged(bool value);

private:
    // The values that have a signal of their own, as they stood before a change.
    struct Watched {
        QRgb defaultColor;
        bool toolbarHorizontal;
        bool useSeparateStrokeWidths;
        bool clearAnnotationsOnMinimize;
    };
    struct BoolSetting;
    static const QList<BoolSetting>& boolSettings();

    void setBoolAndSave(bool SettingsState::*field, bool value);
    void saveAndNotify();
    Watched watched() const;
    // The signals of the watched values that differ from before, then changed().
    void notifyChangesSince(const Watched& before);
    // The theme, accent and whiteboard displays: listeners hear first, then the file is written.
    void notifyAndSave();
    QString fingerprint() const;
    void applyStore();
    void writeStrokeWidths();
    void syncLaunchAtStartup();

    StoreProvider storeProvider_;
    LaunchAtStartup launchAtStartup_;
    AppearanceSource appearanceSource_;

    std::shared_ptr<PreferencesStore> preferences_;
    QString storeFingerprint_;
    QList<ToolConfig> toolConfigs_;
    QRgb defaultColor_;
    QList<QRgb> quickColors_;
    QList<ShortcutConfig> shortcuts_;
    AppThemeMode themeMode_ = AppThemeMode::light;
    bool isToolbarHorizontal_ = false;
    QRgb accentColor_;
    bool cursorIndicatorEnabled_ = true;
    bool rememberContentAfterExit_ = false;
    bool mouseWheelToolGroup_ = false;
    bool stylusButtonEraser_ = true;
    bool invertedStylusEraser_ = true;
    bool autoOpenScreenshotPreview_ = true;
    bool showScreenshotSnackbar_ = true;
    bool useSeparateStrokeWidths_ = true;
    bool clearAnnotationsOnMinimize_ = false;
    QMap<QString, double> strokeWidthsByTool_;
    PrivacyEffect privacyEffect_;
    bool startOnLogin_ = false;
    bool sendCrashData_ = false;
    bool checkForUpdatesOnStartup_ = true;
    bool blurClearOnMinimize_ = false;
    bool blurAllowUndoRedo_ = true;
    bool blurAllowEraser_ = true;
    bool blurAllowClearAll_ = true;
    bool enableBrowserExtension_ = true;
    bool autoBrowserMode_ = true;
    bool showBrowserDrawTool_ = true;
    QPointF toolbarPosition_;
    QStringList whiteboardMonitorIds_;
    QRgb whiteboardColor_;
    int activeSettingsTab_ = -1;
    int displayRefreshCount_ = 0;
    ScreenshotOutputMode screenshotOutputMode_ = ScreenshotOutputMode::clipboard;
    std::optional<QString> screenshotPath_;
};

} // namespace pennoxa
