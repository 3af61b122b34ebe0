#include "models/SettingsState.h"

#include "models/Json.h"
#include "models/PreferencesStore.h"
#include "platform/Log.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace pennoxa {

namespace {

constexpr QRgb defaultDrawingColor = 0xFFDC2626;
constexpr QRgb defaultAccentColor = 0xFF22D3EE;
constexpr QRgb defaultWhiteboardColor = 0xFFFAFAFA;
constexpr QPointF defaultToolbarPosition(20.0, 20.0);
constexpr int quickPaletteSize = 4;

QList<QRgb> defaultQuickColors()
{
    return { 0xFF1F4ED8, 0xFF15803D, 0xFFF59E0B, 0xFF1F1F1F };
}

QStringList defaultWhiteboardMonitorIds()
{
    return { QStringLiteral("all") };
}

bool paletteIsDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// A colour is a 32-bit ARGB integer; anything else under a colour key counts as absent.
std::optional<QRgb> readColor(const PreferencesStore& store, const QString& key)
{
    const auto value = store.getInt(key);
    if (!value || *value < 0 || *value > 0xFFFFFFFFLL) {
        return std::nullopt;
    }
    return static_cast<QRgb>(*value);
}

std::optional<double> readNumber(const PreferencesStore& store, const QString& key)
{
    if (const auto value = store.getDouble(key)) {
        return value;
    }
    if (const auto value = store.getInt(key)) {
        return static_cast<double>(*value);
    }
    return std::nullopt;
}

rapidjson::Document parseText(const QString& text)
{
    return json::parse(text.toUtf8());
}

QString errorText(const std::exception& error)
{
    return QString::fromStdString(error.what());
}

template <typename WriteBody> QString jsonText(WriteBody writeBody)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writeBody(writer);
    return QString::fromUtf8(json::toByteArray(buffer));
}

template <typename T> QString jsonArray(const QList<T>& entries)
{
    return jsonText([&entries](JsonWriter& writer) {
        writer.StartArray();
        for (const auto& entry : entries) {
            entry.toJson(writer);
        }
        writer.EndArray();
    });
}

} // namespace

struct SettingsState::BoolSetting {
    const char* key;
    bool SettingsState::*field;
    bool valueWhenAbsent; // when loading, and the value a factory reset gives
    bool coveredByReset;
};

const QList<SettingsState::BoolSetting>& SettingsState::boolSettings()
{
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
    return [](QString& error) -> std::shared_ptr<PreferencesStore> {
        return PreferencesStore::open(PreferencesStore::defaultFilePath(), &error);
    };
}

SettingsState::SettingsState(StoreProvider storeProvider, LaunchAtStartup launchAtStartup, QObject* parent)
    : QObject(parent)
    , storeProvider_(std::move(storeProvider))
    , launchAtStartup_(launchAtStartup)
    , appearanceSource_(paletteIsDark)
    , toolConfigs_(builtInToolConfigs())
    , defaultColor_(defaultDrawingColor)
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
        return appearanceSource_ && appearanceSource_();
    }
    return false;
}

void SettingsState::setAppearanceSource(AppearanceSource source)
{
    appearanceSource_ = std::move(source);
}

QString SettingsState::fingerprint() const
{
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
    if (currentFingerprint == storeFingerprint_) {
        return;
    }
    storeFingerprint_ = currentFingerprint;

    applyStore();
    syncLaunchAtStartup();
    Q_EMIT changed();
}

void SettingsState::applyStore()
{
    const PreferencesStore& store = *preferences_;

    if (const auto text = store.getString(QStringLiteral("tool_order"))) {
        loadToolOrder(*text);
    }
    if (const auto color = readColor(store, QStringLiteral("default_color"))) {
        defaultColor_ = *color;
    }
    if (const auto text = store.getString(QStringLiteral("quick_colors"))) {
        loadQuickColors(*text);
    }
    if (const auto text = store.getString(QStringLiteral("shortcuts"))) {
        loadShortcuts(*text);
    }
    if (const auto name = store.getString(QStringLiteral("theme_mode"))) {
        themeMode_ = appThemeModeFromName(*name).value_or(AppThemeMode::light);
    }
    for (const BoolSetting& setting : boolSettings()) {
        this->*setting.field
            = store.getBool(QString::fromLatin1(setting.key)).value_or(setting.valueWhenAbsent);
    }
    if (const auto name = store.getString(QStringLiteral("screenshot_output_mode"))) {
        screenshotOutputMode_ = screenshotOutputModeFromName(*name).value_or(ScreenshotOutputMode::clipboard);
    }
    screenshotPath_ = store.getString(QStringLiteral("screenshot_path"));

    if (const auto ids = store.getStringList(QStringLiteral("whiteboardMonitorIds"))) {
        whiteboardMonitorIds_ = *ids;
    } else if (const auto legacyId = store.getString(QStringLiteral("whiteboardMonitorId"))) {
        whiteboardMonitorIds_ = QStringList { *legacyId };
    } else {
        whiteboardMonitorIds_ = defaultWhiteboardMonitorIds();
    }
    whiteboardColor_ = readColor(store, QStringLiteral("whiteboardColor")).value_or(defaultWhiteboardColor);

    if (const auto text = store.getString(QStringLiteral("stroke_widths_by_tool"))) {
        loadStrokeWidths(*text);
    }
    if (const auto text = store.getString(QStringLiteral("privacy_effect"))) {
        try {
            privacyEffect_ = PrivacyEffect::fromJson(parseText(*text));
        } catch (const JsonError& error) {
            logFailure(QStringLiteral("Error loading privacy effect: "), errorText(error));
        }
    }

    const auto x = readNumber(store, QStringLiteral("toolbar_position_x"));
    const auto y = readNumber(store, QStringLiteral("toolbar_position_y"));
    if (x && y) {
        toolbarPosition_ = QPointF(*x, *y);
    }
    if (const auto color = readColor(store, QStringLiteral("accent_color"))) {
        accentColor_ = *color;
    }
}

void SettingsState::loadToolOrder(const QString& text)
{
    try {
        const rapidjson::Document document = parseText(text);
        if (!document.IsArray()) {
            throw JsonError("the tool order is not a JSON array");
        }
        QList<DrawingTool> storedOrder;
        for (const auto& element : document.GetArray()) {
            ToolConfig stored;
            try {
                stored = ToolConfig::fromJson(element);
            } catch (const JsonError&) {
                continue; // an entry another version wrote; the rest still apply
            }
            const auto entry = std::find_if(toolConfigs_.begin(), toolConfigs_.end(),
                [&stored](const ToolConfig& config) { return config.tool == stored.tool; });
            if (entry == toolConfigs_.end()) {
                continue;
            }
            entry->enabled = stored.enabled;
            storedOrder.append(stored.tool);
        }

        QList<ToolConfig> ordered;
        const auto take = [this, &ordered](DrawingTool tool) {
            const auto isTool = [tool](const ToolConfig& config) { return config.tool == tool; };
            if (std::any_of(ordered.cbegin(), ordered.cend(), isTool)) {
                return;
            }
            const auto entry = std::find_if(toolConfigs_.cbegin(), toolConfigs_.cend(), isTool);
            if (entry != toolConfigs_.cend()) {
                ordered.append(*entry);
            }
        };
        for (const DrawingTool tool : storedOrder) {
            take(tool);
        }
        // Entries a newer version added come last, in their built-in order.
        for (const ToolConfig& builtIn : builtInToolConfigs()) {
            take(builtIn.tool);
        }
        toolConfigs_ = ordered;
    } catch (const JsonError& error) {
        logFailure(QStringLiteral("Error loading tool order: "), errorText(error));
    }
}

void SettingsState::loadQuickColors(const QString& text)
{
    try {
        const rapidjson::Document document = parseText(text);
        if (!document.IsArray()) {
            throw JsonError("the quick colors are not a JSON array");
        }
        QList<QRgb> colors;
        const auto count = std::min<rapidjson::SizeType>(document.Size(), quickPaletteSize);
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            const auto& element = document[i];
            if (!element.IsUint64() || element.GetUint64() > 0xFFFFFFFFULL) {
                throw JsonError("quick color " + std::to_string(i) + " is not a 32-bit ARGB integer");
            }
            colors.append(static_cast<QRgb>(element.GetUint64()));
        }
        quickColors_ = colors;
    } catch (const JsonError& error) {
        logFailure(QStringLiteral("Error loading quick colors: "), errorText(error));
    }
}

void SettingsState::loadShortcuts(const QString& text)
{
    try {
        const rapidjson::Document document = parseText(text);
        if (!document.IsArray()) {
            throw JsonError("the shortcuts are not a JSON array");
        }
        for (const auto& element : document.GetArray()) {
            ShortcutConfig stored;
            try {
                stored = ShortcutConfig::fromJson(element);
            } catch (const JsonError&) {
                continue; // without both an action and a key combination there is nothing to apply
            }
            // Only the combination is taken: the labels are always the built-in ones.
            for (ShortcutConfig& shortcut : shortcuts_) {
                if (shortcut.action == stored.action) {
                    shortcut.keyCombo = stored.keyCombo;
                }
            }
        }
    } catch (const JsonError& error) {
        logFailure(QStringLiteral("Error loading shortcuts: "), errorText(error));
    }
}

void SettingsState::loadStrokeWidths(const QString& text)
{
    try {
        const rapidjson::Document document = parseText(text);
        if (!document.IsObject()) {
            throw JsonError("the stroke widths are not a JSON object");
        }
        QMap<QString, double> widths;
        for (const auto& member : document.GetObject()) {
            const QString tool = QString::fromUtf8(member.name.GetString(), member.name.GetStringLength());
            if (!member.value.IsNumber()) {
                throw JsonError("the width of \"" + tool.toStdString() + "\" is not a number");
            }
            widths.insert(tool, member.value.GetDouble());
        }
        strokeWidthsByTool_ = widths;
    } catch (const JsonError& error) {
        logFailure(QStringLiteral("Error loading stroke widths: "), errorText(error));
    }
}

void SettingsState::syncLaunchAtStartup()
{
    try {
        if (launchAtStartup_.isEnabled() != startOnLogin_) {
            launchAtStartup_.setEnabled(startOnLogin_);
        }
    } catch (const LaunchAtStartupError& error) {
        logFailure(QStringLiteral("Error syncing launch at startup: "), error.message());
    }
}

void SettingsState::saveSettings()
{
    if (!preferences_) {
        return;
    }
    PreferencesStore& store = *preferences_;
    store.setString(QStringLiteral("tool_order"), jsonArray(toolConfigs_));
    store.setInt(QStringLiteral("default_color"), defaultColor_);
    store.setString(QStringLiteral("quick_colors"), jsonText([this](JsonWriter& writer) {
        writer.StartArray();
        for (const QRgb color : quickColors_) {
            writer.Uint(color);
        }
        writer.EndArray();
    }));
    store.setString(QStringLiteral("shortcuts"), jsonArray(shortcuts_));
    store.setString(QStringLiteral("theme_mode"), appThemeModeName(themeMode_));
    for (const BoolSetting& setting : boolSettings()) {
        store.setBool(QString::fromLatin1(setting.key), this->*setting.field);
    }
    store.setString(
        QStringLiteral("screenshot_output_mode"), screenshotOutputModeName(screenshotOutputMode_));
    if (screenshotPath_) {
        store.setString(QStringLiteral("screenshot_path"), *screenshotPath_);
    } else {
        store.remove(QStringLiteral("screenshot_path"));
    }
    store.setStringList(QStringLiteral("whiteboardMonitorIds"), whiteboardMonitorIds_);
    store.setInt(QStringLiteral("whiteboardColor"), whiteboardColor_);
    store.setString(QStringLiteral("privacy_effect"),
        jsonText([this](JsonWriter& writer) { privacyEffect_.toJson(writer); }));
    if (!strokeWidthsByTool_.isEmpty()) {
        writeStrokeWidths();
    }
    store.setDouble(QStringLiteral("toolbar_position_x"), toolbarPosition_.x());
    store.setDouble(QStringLiteral("toolbar_position_y"), toolbarPosition_.y());
    store.setInt(QStringLiteral("accent_color"), accentColor_);
    storeFingerprint_ = fingerprint();
}

void SettingsState::resetFactoryDefaults()
{
    if (!preferences_ && storeProvider_) {
        QString error;
        preferences_ = storeProvider_(error);
        if (!preferences_) {
            logFailure(QStringLiteral("Error opening preferences store for the reset: "), error);
        }
    }
    if (preferences_) {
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

    const bool wasStartingOnLogin = startOnLogin_;
    toolConfigs_ = builtInToolConfigs();
    defaultColor_ = defaultDrawingColor;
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
    Q_EMIT changed();
}

void SettingsState::saveAndNotify()
{
    saveSettings();
    Q_EMIT changed();
}

void SettingsState::setBoolAndSave(bool SettingsState::*field, bool value)
{
    this->*field = value;
    saveAndNotify();
}

void SettingsState::setDefaultColor(QRgb color)
{
    defaultColor_ = color;
    saveAndNotify();
}

void SettingsState::setQuickPaletteColor(int index, QRgb color)
{
    if (index < 0 || index >= quickColors_.size()) {
        return;
    }
    quickColors_[index] = color;
    saveAndNotify();
}

void SettingsState::setThemeMode(AppThemeMode mode)
{
    themeMode_ = mode;
    Q_EMIT changed();
    saveSettings();
}

void SettingsState::setAccentColor(QRgb color)
{
    accentColor_ = color;
    Q_EMIT changed();
    saveSettings();
}

void SettingsState::setToolbarHorizontal(bool horizontal)
{
    isToolbarHorizontal_ = horizontal;
    Q_EMIT changed();
    saveSettings();
}

void SettingsState::setToolbarPosition(QPointF position)
{
    toolbarPosition_ = position;
    if (preferences_) {
        preferences_->setDouble(QStringLiteral("toolbar_position_x"), position.x());
        preferences_->setDouble(QStringLiteral("toolbar_position_y"), position.y());
    }
}

void SettingsState::saveStrokeWidths(const QMap<QString, double>& widths)
{
    strokeWidthsByTool_ = widths;
    writeStrokeWidths();
}

void SettingsState::writeStrokeWidths()
{
    if (!preferences_) {
        return;
    }
    preferences_->setString(QStringLiteral("stroke_widths_by_tool"), jsonText([this](JsonWriter& writer) {
        writer.StartObject();
        for (auto it = strokeWidthsByTool_.constBegin(); it != strokeWidthsByTool_.constEnd(); ++it) {
            json::writeString(writer, it.key());
            writer.Double(it.value());
        }
        writer.EndObject();
    }));
}

void SettingsState::setToolEnabled(DrawingTool tool, bool enabled)
{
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
    Q_EMIT changed();
    saveSettings();
}

void SettingsState::triggerDisplayRefresh()
{
    ++displayRefreshCount_;
    Q_EMIT changed();
}

void SettingsState::setActiveSettingsTab(int tab)
{
    activeSettingsTab_ = tab;
    Q_EMIT changed();
}

void SettingsState::setStartOnLogin(bool enabled)
{
    // The switch takes effect at once; waiting for the next start would leave it saying one thing
    // while the desktop does another.
    startOnLogin_ = enabled;
    syncLaunchAtStartup();
    setBoolAndSave(&SettingsState::startOnLogin_, enabled);
}

void SettingsState::setSendCrashData(bool value)
{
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
