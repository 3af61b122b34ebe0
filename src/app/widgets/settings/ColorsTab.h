/*
 * Declares the Colors settings page, which holds and exposes the default-colour and quick-palette
 * editors. Those editors are only forward-declared because this header uses nothing but pointers
 * to them.
 */
#pragma once

#include "widgets/settings/SettingsTabPage.h"

namespace pennoxa {

class DefaultColorEditor;
class QuickPaletteEditor;

// The default drawing colour and the quick palette.
class ColorsTab : public SettingsTabPage {
    Q_OBJECT

public:
    explicit ColorsTab(SettingsContext context, QWidget* parent = nullptr);

    DefaultColorEditor* defaultEditor() const { return defaultEditor_; }
    QuickPaletteEditor* paletteEditor() const { return paletteEditor_; }

private:
    DefaultColorEditor* defaultEditor_ = nullptr;
    QuickPaletteEditor* paletteEditor_ = nullptr;
};

} // namespace pennoxa
