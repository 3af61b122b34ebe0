/*
 * Holds every application setting in member fields and keeps them in step with a PreferencesStore.
 * loadSettings obtains the store lazily from storeProvider_, reloads it and, when its fingerprint
 * differs from the last one seen, copies it into the fields through applyStore; the setters change
 * a field, write all fields back through saveSettings and notify. A Watched snapshot of four
 * fields taken before each change is compared afterwards, so their own signals fire only on a real
 * change, while changed fires every time. The boolSettings table drives loading, saving and
 * factory reset of the boolean flags.
 */
#include "models/SettingsState.h"

#include "models/DrawingDefaults.h"
#include "models/Json.h"
#include "models/PreferencesStore.h"
#include "models/SettingsValueText.h"
#include "platform/Log.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace pennoxa {

namespace {

constexpr QRgb defaultAccentColor = 0xFF22D3EE;
constexpr QRgb defaultWhiteboardColor = 0xFFFAFAFA;
// Passed to readQuickColors as the number of quick colours to read.
constexpr int quickPaletteSize = 4;

QList<QRgb> defaultQuickColors()
{
    return { 0xFF1F4ED8, 0xFF15803D, 0xFFF59E0B, 0xFF1F1F1F };
}

// "all" is exclusive: toggleWhiteboardMonitorId never keeps it beside a specific id and falls back
// to it when the list would become empty.
QStringList defaultWhiteboardMonitorIds()
{
    return { QStringLiteral("all") };
}

bool paletteIsDark()
{
    // QColor lightness runs from 0 to 255, so a window colour below 128 counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// A colour is a 32-bit ARGB integer; anything else under a colour key counts as absent.
std::optional<QRgb> readColor(const PreferencesStore& store, const QString& key)
{
    const auto value = store.getInt(key);
    // Only an integer within 0..0xFFFFFFFF passes, so the cast to QRgb loses nothing.
    if (!value || *value < 0 || *value > 0xFFFFFFFFLL) {
        return std::nullopt;
    }
    return static_cast<QRgb>(*value);
}

std::optional<double> readNumber(const PreferencesStore& store, const QString& key)
{
    // Positions are written as doubles, but an integer such as 120 under the key is accepted too
    // and read as 120.0.
    if (const auto value = store.getDouble(key)) {
        return value;
    }
    if (const auto value = store.getInt(key)) {
        return static_cast<double>(*value);
    }
    return std::nullopt;
}

QString errorText(const std::exception& error)
{
    return QString::fromStdString(error.what());
}

// A stored value that cannot be read is logged and leaves the setting as it was.
template <typename Read> void readLogged(const char* what, Read read)
{
    // Only JsonError is caught; any other exception leaves this function.
    try {
        read();
    } catch (const JsonError& error) {
        logFailure(QStringLiteral("Error loading %1: ").arg(QLatin1String(what)), errorText(error));
    }
}

} // namespace

// A pointer to member lets one table read, write and reset each flag through this->*field.
struct SettingsState::BoolSetting {
    const char* key;
    bool SettingsState::*field;
    bool valueWhenAbsent; // when loading, and the value a factory reset gives
    // False keeps both the stored key and the field through resetFactoryDefaults.
    bool coveredByReset;
};

const QList<SettingsState::BoolSetting>& SettingsState::boolSettings()
{
    // A function-local static built once on first use; its order is the order of loading and
    // saving.
    static const QList<BoolSetting> settings {
        { "toolbar_horizontal", &SettingsState::isToolbarHorizontal_, false, true },
        // On at first run only: a store with keys but without this one predates the feature.
        { "cursor_indicator_enabled", &SettingsState::cursorIndicatorEnabled_, false, true },
        { "remember_content_after_exit", &SettingsState::rememberContentAfterExit_, false, true },
        { "mouse_wheel_tool_group", &SettingsState::mouseWheelToolGroup_, false, true },
        { "start_on_login", &SettingsState::startOnLogin_, false, true },
        { "send_crash_data", &SettingsState::sendCrashData_, false, true },
        { "check_for_updates_on_startup", &SettingsState::checkForUpdatesOnStartup_, true, true },
        { "stylus_button_eraser", &SettingsState::stylusButtonEraser_, true, true },
        { "inverted_stylus_eraser", &SettingsState::invertedStylusEraser_, true, true },
        { "auto_open_screenshot_preview", &SettingsState::autoOpenScreenshotPreview_, true, true },
        { "show_screenshot_snackbar", &SettingsState::showScreenshotSnackbar_, true, true },
        { "use_separate_stroke_widths", &SettingsState::useSeparateStrokeWidths_, true, true },
        { "clear_annotations_on_minimize", &SettingsState::clearAnnotationsOnMinimize_, false, true },
        { "blur_clear_on_minimize", &SettingsState::blurClearOnMinimize_, false, true },
        { "blur_allow_undo_redo", &SettingsState::blurAllowUndoRedo_, true, true },
        { "blur_allow_eraser", &SettingsState::blurAllowEraser_, true, true },
        { "blur_allow_clear_all", &SettingsState::blurAllowClearAll_, true, true },
        { "enable_browser_extension", &SettingsState::enableBrowserExtension_, true, false },
        { "auto_browser_mode", &SettingsState::autoBrowserMode_, true, false },
        { "show_browser_draw_tool", &SettingsState::showBrowserDrawTool_, true, false },
    };
    return settings;
}

SettingsState::StoreProvider SettingsState::defaultStoreProvider()
{
    // A failed open returns null with the reason in error; the unique_ptr from open converts into
    // the shared_ptr.
    return [](QString& error) -> std::shared_ptr<PreferencesStore> {
        return PreferencesStore::open(PreferencesStore::defaultFilePath(), &error);
    };
}

// The fields start at built-in defaults and no store is opened here; nothing comes from disk until
// loadSettings.
SettingsState::SettingsState(StoreProvider storeProvider, LaunchAtStartup launchAtStartup, QObject* parent)
    : QObject(parent)
    , storeProvider_(std::move(storeProvider))
    , launchAtStartup_(launchAtStartup)
    , appearanceSource_(paletteIsDark)
    , toolConfigs_(builtInToolConfigs())
    , defaultColor_(defaultColorSetting)
    , quickColors_(defaultQuickColors())
    , shortcuts_(builtInShortcuts())
    , accentColor_(defaultAccentColor)
    , toolbarPosition_(defaultToolbarPosition)
    , whiteboardMonitorIds_(defaultWhiteboardMonitorIds())
    , whiteboardColor_(defaultWhiteboardColor)
{
}

SettingsState::~SettingsState() = default;

bool SettingsState::isDarkModeActive() const
{
    switch (themeMode_) {
    case AppThemeMode::light:
        return false;
    case AppThemeMode::dark:
        return true;
    case AppThemeMode::system:
        // With no appearance source set, system mode counts as light.
        return appearanceSource_ && appearanceSource_();
    }
    return false;
}

void SettingsState::appearanceChanged()
{
    // Only the system mode's answer depends on the desktop palette, so the other modes have
    // nothing to announce.
    if (themeMode_ == AppThemeMode::system) {
        Q_EMIT changed();
    }
}

void SettingsState::setAppearanceSource(AppearanceSource source)
{
    appearanceSource_ = std::move(source);
}

QString SettingsState::fingerprint() const
{
    // QMap keeps keys ascending, so equal contents give equal text, e.g. "a:true;b:7;";
    // preferences_ must be set, and every listed key has a value to dereference.
    QString text;
    for (const QString& key : preferences_->keys()) {
        text += key + QLatin1Char(':') + preferenceValueText(*preferences_->value(key)) + QLatin1Char(';');
    }
    return text;
}

void SettingsState::loadSettings()
{
    QString error;
    std::shared_ptr<PreferencesStore> store = preferences_;
    // A store is opened only while none is held; a failed open leaves preferences_ null and the
    // next call tries again.
    if (!store && storeProvider_) {
        store = storeProvider_(error);
    }
    // Without a store that was read, nothing may be written over what is on disk.
    if (!store || !store->reload(&error)) {
        logFailure(QStringLiteral("Error loading preferences store: "), error);
        return;
    }
    preferences_ = store;

    const QString currentFingerprint = fingerprint();
    // A store unchanged since the last load or save is not applied again, so it costs no
    // reassignment and no signal.
    if (currentFingerprint == storeFingerprint_) {
        return;
    }
    storeFingerprint_ = currentFingerprint;

    const Watched before = watched();
    applyStore();
    // Runs after applyStore so the login item follows the loaded start_on_login value.
    syncLaunchAtStartup();
    notifyChangesSince(before);
}

void SettingsState::applyStore()
{
    // Most keys change their field only when present with a usable value; the boolean flags,
    // screenshot_path and the whiteboard keys are assigned even when absent, taking their default
    // or nullopt.
    const PreferencesStore& store = *preferences_;

    if (const auto text = store.getString(QStringLiteral("tool_order"))) {
        readLogged("tool order", [&] { toolConfigs_ = settingsText::readToolOrder(*text, toolConfigs_); });
    }
    if (const auto color = readColor(store, QStringLiteral("default_color"))) {
        defaultColor_ = *color;
    }
    if (const auto text = store.getString(QStringLiteral("quick_colors"))) {
        readLogged(
            "quick colors", [&] { quickColors_ = settingsText::readQuickColors(*text, quickPaletteSize); });
    }
    if (const auto text = store.getString(QStringLiteral("shortcuts"))) {
        readLogged("shortcuts", [&] { settingsText::readShortcutKeys(*text, shortcuts_); });
    }
    if (const auto name = store.getString(QStringLiteral("theme_mode"))) {
        // A name that is no mode falls back to light, not to the current mode.
        themeMode_ = appThemeModeFromName(*name).value_or(AppThemeMode::light);
    }
    for (const BoolSetting& setting : boolSettings()) {
        this->*setting.field
            = store.getBool(QString::fromLatin1(setting.key)).value_or(setting.valueWhenAbsent);
    }
    if (const auto name = store.getString(QStringLiteral("screenshot_output_mode"))) {
        screenshotOutputMode_ = screenshotOutputModeFromName(*name).value_or(ScreenshotOutputMode::clipboard);
    }
    // Absent, or not a string, gives nullopt, which clears a path set before.
    screenshotPath_ = store.getString(QStringLiteral("screenshot_path"));

    // A list under whiteboardMonitorIds wins; otherwise a single string under whiteboardMonitorId
    // becomes a one-element list.
    if (const auto ids = store.getStringList(QStringLiteral("whiteboardMonitorIds"))) {
        whiteboardMonitorIds_ = *ids;
    } else if (const auto legacyId = store.getString(QStringLiteral("whiteboardMonitorId"))) {
        whiteboardMonitorIds_ = QStringList { *legacyId };
    } else {
        whiteboardMonitorIds_ = defaultWhiteboardMonitorIds();
    }
    whiteboardColor_ = readColor(store, QStringLiteral("whiteboardColor")).value_or(defaultWhiteboardColor);

    if (const auto text = store.getString(QStringLiteral("stroke_widths_by_tool"))) {
        readLogged("stroke widths", [&] { strokeWidthsByTool_ = settingsText::readStrokeWidths(*text); });
    }
    if (const auto text = store.getString(QStringLiteral("privacy_effect"))) {
        readLogged("privacy effect", [&] { privacyEffect_ = settingsText::readPrivacyEffect(*text); });
    }

    const auto x = readNumber(store, QStringLiteral("toolbar_position_x"));
    const auto y = readNumber(store, QStringLiteral("toolbar_position_y"));
    // Both coordinates are needed; one alone leaves the position as it was.
    if (x && y) {
        toolbarPosition_ = QPointF(*x, *y);
    }
    if (const auto color = readColor(store, QStringLiteral("accent_color"))) {
        accentColor_ = *color;
    }
}

void SettingsState::syncLaunchAtStartup()
{
    try {
        // The login item is changed only when it disagrees with the setting, and a
        // LaunchAtStartupError is logged rather than passed on.
        if (launchAtStartup_.isEnabled() != startOnLogin_) {
            launchAtStartup_.setEnabled(startOnLogin_);
        }
    } catch (const LaunchAtStartupError& error) {
        logFailure(QStringLiteral("Error syncing launch at startup: "), error.message());
    }
}

void SettingsState::saveSettings()
{
    // Without a store nothing is written and the fingerprint is left alone.
    if (!preferences_) {
        return;
    }
    PreferencesStore& store = *preferences_;
    // Every field is written each time; the store ignores values equal to those it holds, so only
    // real changes schedule a file write.
    store.setString(QStringLiteral("tool_order"), settingsText::writeToolOrder(toolConfigs_));
    store.setInt(QStringLiteral("default_color"), defaultColor_);
    store.setString(QStringLiteral("quick_colors"), settingsText::writeQuickColors(quickColors_));
    store.setString(QStringLiteral("shortcuts"), settingsText::writeShortcuts(shortcuts_));
    store.setString(QStringLiteral("theme_mode"), appThemeModeName(themeMode_));
    for (const BoolSetting& setting : boolSettings()) {
        store.setBool(QString::fromLatin1(setting.key), this->*setting.field);
    }
    store.setString(
        QStringLiteral("screenshot_output_mode"), screenshotOutputModeName(screenshotOutputMode_));
    if (screenshotPath_) {
        store.setString(QStringLiteral("screenshot_path"), *screenshotPath_);
    } else {
        // Removed rather than stored empty, so a load brings back nullopt.
        store.remove(QStringLiteral("screenshot_path"));
    }
    store.setStringList(QStringLiteral("whiteboardMonitorIds"), whiteboardMonitorIds_);
    store.setInt(QStringLiteral("whiteboardColor"), whiteboardColor_);
    store.setString(QStringLiteral("privacy_effect"), settingsText::writePrivacyEffect(privacyEffect_));
    // An empty map writes nothing, so whatever the store holds under stroke_widths_by_tool stays.
    if (!strokeWidthsByTool_.isEmpty()) {
        writeStrokeWidths();
    }
    store.setDouble(QStringLiteral("toolbar_position_x"), toolbarPosition_.x());
    store.setDouble(QStringLiteral("toolbar_position_y"), toolbarPosition_.y());
    store.setInt(QStringLiteral("accent_color"), accentColor_);
    // Taken after the writes so the next loadSettings recognises this content as already applied.
    storeFingerprint_ = fingerprint();
}

void SettingsState::resetFactoryDefaults()
{
    // Opens the store if none is held, so the removals below reach the file even before the first
    // load.
    if (!preferences_ && storeProvider_) {
        QString error;
        preferences_ = storeProvider_(error);
        if (!preferences_) {
            logFailure(QStringLiteral("Error opening preferences store for the reset: "), error);
        }
    }
    if (preferences_) {
        // Removed so a later load treats them as absent; whiteboardMonitorIds and whiteboardColor
        // are not among them, nor are the flags with coveredByReset false.
        static const char* const nonBoolKeys[] = {
            "tool_order",
            "default_color",
            "quick_colors",
            "shortcuts",
            "theme_mode",
            "screenshot_output_mode",
            "screenshot_path",
            "toolbar_position_x",
            "toolbar_position_y",
            "accent_color",
            "stroke_widths_by_tool",
            "privacy_effect",
        };
        for (const char* key : nonBoolKeys) {
            preferences_->remove(QString::fromLatin1(key));
        }
        for (const BoolSetting& setting : boolSettings()) {
            if (setting.coveredByReset) {
                preferences_->remove(QString::fromLatin1(setting.key));
            }
        }
    }

    const Watched before = watched();
    // Captured before the flags are reset, since the reset sets start_on_login to false.
    const bool wasStartingOnLogin = startOnLogin_;
    // The fields follow the removed keys back to their built-in values; the whiteboard monitor
    // list and colour are not reset.
    toolConfigs_ = builtInToolConfigs();
    defaultColor_ = defaultColorSetting;
    quickColors_ = defaultQuickColors();
    shortcuts_ = builtInShortcuts();
    themeMode_ = AppThemeMode::light;
    for (const BoolSetting& setting : boolSettings()) {
        if (setting.coveredByReset) {
            this->*setting.field = setting.valueWhenAbsent;
        }
    }
    screenshotOutputMode_ = ScreenshotOutputMode::clipboard;
    screenshotPath_.reset();
    toolbarPosition_ = defaultToolbarPosition;
    accentColor_ = defaultAccentColor;
    strokeWidthsByTool_.clear();
    privacyEffect_ = PrivacyEffect {};
    // The login item follows the switch when the reset turned it off.
    if (wasStartingOnLogin) {
        syncLaunchAtStartup();
    }
    // saveSettings is not called; the key removals above already changed the store.
    notifyChangesSince(before);
}

// Saves before emitting changed; notifyAndSave emits first and saves after.
void SettingsState::saveAndNotify()
{
    saveSettings();
    Q_EMIT changed();
}

SettingsState::Watched SettingsState::watched() const
{
    // The four fields that have their own signals; notifyChangesSince compares against this
    // snapshot.
    return { defaultColor_, isToolbarHorizontal_, useSeparateStrokeWidths_, clearAnnotationsOnMinimize_ };
}

void SettingsState::notifyChangesSince(const Watched& before)
{
    if (defaultColor_ != before.defaultColor) {
        Q_EMIT defaultColorChanged(defaultColor_);
    }
    if (isToolbarHorizontal_ != before.toolbarHorizontal) {
        Q_EMIT toolbarHorizontalChanged(isToolbarHorizontal_);
    }
    if (useSeparateStrokeWidths_ != before.useSeparateStrokeWidths) {
        Q_EMIT useSeparateStrokeWidthsChanged(useSeparateStrokeWidths_);
    }
    if (clearAnnotationsOnMinimize_ != before.clearAnnotationsOnMinimize) {
        Q_EMIT clearAnnotationsOnMinimizeChanged(clearAnnotationsOnMinimize_);
    }
    // changed fires after the specific signals, whether or not any of the four moved.
    Q_EMIT changed();
}

void SettingsState::notifyAndSave()
{
    Q_EMIT changed();
    saveSettings();
}

void SettingsState::setBoolAndSave(bool SettingsState::*field, bool value)
{
    const Watched before = watched();
    // Only the four watched flags get a signal of their own; every other flag set here is
    // announced by changed alone.
    this->*field = value;
    saveSettings();
    notifyChangesSince(before);
}

void SettingsState::setDefaultColor(QRgb color)
{
    const Watched before = watched();
    defaultColor_ = color;
    saveSettings();
    notifyChangesSince(before);
}

void SettingsState::setQuickPaletteColor(int index, QRgb color)
{
    // An index outside the current palette is ignored, with no save and no signal.
    if (index < 0 || index >= quickColors_.size()) {
        return;
    }
    quickColors_[index] = color;
    saveAndNotify();
}

void SettingsState::setThemeMode(AppThemeMode mode)
{
    themeMode_ = mode;
    notifyAndSave();
}

void SettingsState::setAccentColor(QRgb color)
{
    accentColor_ = color;
    notifyAndSave();
}

void SettingsState::setToolbarHorizontal(bool horizontal)
{
    const Watched before = watched();
    isToolbarHorizontal_ = horizontal;
    // Notifies before saving, the reverse order of setDefaultColor.
    notifyChangesSince(before);
    saveSettings();
}

void SettingsState::setToolbarPosition(QPointF position)
{
    toolbarPosition_ = position;
    // Writes only the two position keys, with no signal and no fingerprint update, so the next
    // loadSettings applies the store again.
    if (preferences_) {
        preferences_->setDouble(QStringLiteral("toolbar_position_x"), position.x());
        preferences_->setDouble(QStringLiteral("toolbar_position_y"), position.y());
    }
}

void SettingsState::saveStrokeWidths(const QMap<QString, double>& widths)
{
    // No signal; without a store the map is still kept, and saveSettings writes it once a store is
    // held.
    strokeWidthsByTool_ = widths;
    writeStrokeWidths();
}

void SettingsState::writeStrokeWidths()
{
    if (!preferences_) {
        return;
    }
    preferences_->setString(
        QStringLiteral("stroke_widths_by_tool"), settingsText::writeStrokeWidths(strokeWidthsByTool_));
}

void SettingsState::setToolEnabled(ToolbarEntry tool, bool enabled)
{
    // A tool not in the list is ignored with no save and no signal; only the first matching entry
    // changes.
    for (ToolConfig& config : toolConfigs_) {
        if (config.tool == tool) {
            config.enabled = enabled;
            saveAndNotify();
            return;
        }
    }
}

void SettingsState::setShortcut(const QString& action, const QString& keyCombo)
{
    for (ShortcutConfig& shortcut : shortcuts_) {
        if (shortcut.action == action) {
            shortcut.keyCombo = keyCombo;
            saveAndNotify();
            return;
        }
    }
}

void SettingsState::clearShortcut(const QString& action)
{
    // The action keeps its entry, with an empty key combination.
    setShortcut(action, QString());
}

void SettingsState::setScreenshotPath(const QString& path)
{
    screenshotPath_ = path;
    saveAndNotify();
}

void SettingsState::setScreenshotOutputMode(ScreenshotOutputMode mode)
{
    screenshotOutputMode_ = mode;
    saveAndNotify();
}

void SettingsState::setPrivacyEffect(PrivacyEffect effect)
{
    privacyEffect_ = effect;
    saveAndNotify();
}

void SettingsState::setWhiteboardColor(QRgb color)
{
    whiteboardColor_ = color;
    saveAndNotify();
}

void SettingsState::toggleWhiteboardMonitorId(const QString& id)
{
    // For example, starting from [all]: toggling A gives [A], then B gives [A, B], A again gives
    // [B], and B again would leave it empty and so gives [all]; toggling all gives [all] from any
    // state.
    const QString all = QStringLiteral("all");
    if (id == all) {
        whiteboardMonitorIds_ = QStringList { all };
    } else {
        whiteboardMonitorIds_.removeAll(all);
        if (whiteboardMonitorIds_.contains(id)) {
            whiteboardMonitorIds_.removeAll(id);
            if (whiteboardMonitorIds_.isEmpty()) {
                whiteboardMonitorIds_ = QStringList { all };
            }
        } else {
            whiteboardMonitorIds_.append(id);
        }
    }
    notifyAndSave();
}

void SettingsState::triggerDisplayRefresh()
{
    // The counter changes even though no setting did, so observers that compare it see a new
    // value.
    ++displayRefreshCount_;
    Q_EMIT changed();
}

void SettingsState::setActiveSettingsTab(int tab)
{
    // Not written to the store; only changed is emitted.
    activeSettingsTab_ = tab;
    Q_EMIT changed();
}

void SettingsState::setStartOnLogin(bool enabled)
{
    // The switch takes effect at once; waiting for the next start would leave it saying one thing
    // while the desktop does another.
    startOnLogin_ = enabled;
    // The field is set before the sync because syncLaunchAtStartup reads startOnLogin_;
    // setBoolAndSave then assigns the same value and saves it.
    syncLaunchAtStartup();
    setBoolAndSave(&SettingsState::startOnLogin_, enabled);
}

void SettingsState::setSendCrashData(bool value)
{
    // Like the setters below, a thin wrapper around setBoolAndSave with the matching field.
    setBoolAndSave(&SettingsState::sendCrashData_, value);
}

void SettingsState::setCheckForUpdatesOnStartup(bool value)
{
    setBoolAndSave(&SettingsState::checkForUpdatesOnStartup_, value);
}

void SettingsState::setUseSeparateStrokeWidths(bool value)
{
    setBoolAndSave(&SettingsState::useSeparateStrokeWidths_, value);
}

void SettingsState::setMouseWheelToolGroup(bool value)
{
    setBoolAndSave(&SettingsState::mouseWheelToolGroup_, value);
}

void SettingsState::setInvertedStylusEraser(bool value)
{
    setBoolAndSave(&SettingsState::invertedStylusEraser_, value);
}

void SettingsState::setStylusButtonEraser(bool value)
{
    setBoolAndSave(&SettingsState::stylusButtonEraser_, value);
}

void SettingsState::setCursorIndicatorEnabled(bool value)
{
    setBoolAndSave(&SettingsState::cursorIndicatorEnabled_, value);
}

void SettingsState::setClearAnnotationsOnMinimize(bool value)
{
    setBoolAndSave(&SettingsState::clearAnnotationsOnMinimize_, value);
}

void SettingsState::setRememberContentAfterExit(bool value)
{
    setBoolAndSave(&SettingsState::rememberContentAfterExit_, value);
}

void SettingsState::setShowScreenshotSnackbar(bool value)
{
    setBoolAndSave(&SettingsState::showScreenshotSnackbar_, value);
}

void SettingsState::setAutoOpenScreenshotPreview(bool value)
{
    setBoolAndSave(&SettingsState::autoOpenScreenshotPreview_, value);
}

void SettingsState::setBlurClearOnMinimize(bool value)
{
    setBoolAndSave(&SettingsState::blurClearOnMinimize_, value);
}

void SettingsState::setBlurAllowUndoRedo(bool value)
{
    setBoolAndSave(&SettingsState::blurAllowUndoRedo_, value);
}

void SettingsState::setBlurAllowEraser(bool value)
{
    setBoolAndSave(&SettingsState::blurAllowEraser_, value);
}

void SettingsState::setBlurAllowClearAll(bool value)
{
    setBoolAndSave(&SettingsState::blurAllowClearAll_, value);
}

} // namespace pennoxa
