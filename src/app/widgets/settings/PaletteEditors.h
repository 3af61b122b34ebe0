#pragma once

#include "widgets/settings/SettingsTabPage.h"

#include <QList>
#include <QPair>

namespace pennoxa {

// The swatches offered on the colour dialog's "Palette" page, in order.
const QList<QRgb>& paletteSwatchColors();
QList<QPair<QRgb, QString>> customSwatches(const QList<QRgb>& colors);

// Shared by both editors: circles that open the settings colour dialog on a click.
class PaletteEditor : public QWidget {
    Q_OBJECT

public:
    PaletteEditor(SettingsContext context, QList<QRgb> swatchColors, QWidget* parent = nullptr);

    // The circle under a point, or -1.
    int circleAt(QPoint point) const;
    QRect circleRect(int index) const;
    virtual int circleCount() const = 0;

protected:
    virtual QRgb colorAt(int index) const = 0;
    virtual QString labelAt(int index) const = 0;
    virtual QString titleFor(int index) const = 0;
    virtual void store(int index, QRgb color) = 0;

    // Opens the dialog for one circle; reports the dialog opened and closed around it.
    void openPicker(int index);
    const SettingsContext& context() const { return context_; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SettingsContext context_;
    QList<QRgb> swatchColors_;
};

// One circle with the default drawing colour.
class DefaultColorEditor : public PaletteEditor {
    Q_OBJECT

public:
    using PaletteEditor::PaletteEditor;
    int circleCount() const override { return 1; }

protected:
    QRgb colorAt(int index) const override;
    QString labelAt(int) const override { return {}; }
    QString titleFor(int) const override { return QStringLiteral("Pick Default Color"); }
    void store(int index, QRgb color) override;
};

// One numbered circle per quick-palette colour.
class QuickPaletteEditor : public PaletteEditor {
    Q_OBJECT

public:
    using PaletteEditor::PaletteEditor;
    int circleCount() const override;

protected:
    QRgb colorAt(int index) const override;
    QString labelAt(int index) const override { return QString::number(index + 1); }
    QString titleFor(int index) const override
    {
        return QStringLiteral("Pick Color for Slot %1").arg(index + 1);
    }
    void store(int index, QRgb color) override;
};

} // namespace pennoxa
