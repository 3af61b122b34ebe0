#pragma once

#include "widgets/settings/SettingsLook.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QWidget>

#include <optional>

class QPainter;
class QVBoxLayout;

namespace pennoxa {

// A label styled by its role in SettingsLook::styleSheet().
QLabel* roleLabel(const QString& text, const char* role, QWidget* parent = nullptr);

// The frame of every card-like control: a hairline border around a rounded fill, antialiased.
void paintCard(
    QPainter& painter, const QRect& bounds, qreal radius, const QColor& fill, const QColor& border);

// An on/off switch that uses the accent colour when on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(const SettingsLook& look, QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 38, 22 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SettingsLook& look_;
};

// A label with a grey description below it and a switch on the right.
class SwitchRow : public QWidget {
    Q_OBJECT

public:
    SwitchRow(const QString& label, const QString& description, const SettingsLook& look,
        QWidget* parent = nullptr);

    ToggleSwitch* toggle() const { return toggle_; }
    QString label() const { return label_; }

private:
    QString label_;
    ToggleSwitch* toggle_;
};

// A rounded card; rows added with addRow() are separated by thin dividers.
class SettingsCard : public QFrame {
    Q_OBJECT

public:
    explicit SettingsCard(const SettingsLook& look, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }
    void addRow(QWidget* row);
    void addDivider();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SettingsLook& look_;
    QVBoxLayout* body_;
    int rows_ = 0;
};

// Options side by side, each with a glyph and a label; the selected one is raised, its glyph in
// the accent colour and its label bold.
class SegmentedChoice : public QWidget {
    Q_OBJECT

public:
    struct Option {
        QString icon;
        QString label;
    };

    SegmentedChoice(QList<Option> options, const SettingsLook& look, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    void setSelected(int index);
    QRect optionRect(int index) const;
    const QList<Option>& options() const { return options_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void optionTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<Option> options_;
    const SettingsLook& look_;
    int selected_ = -1;
};

// A round colour swatch; the selected one gets a ring and a check mark.
class SwatchButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class RingStyle {
        contrast, // white ring in dark mode, black in light mode; no ring when not selected
        accent, // accent ring when selected, thin grey ring otherwise
    };

    SwatchButton(
        QRgb color, int diameter, RingStyle ring, const SettingsLook& look, QWidget* parent = nullptr);

    QRgb color() const { return color_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return { diameter_ + 6, diameter_ + 6 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb color_;
    int diameter_;
    RingStyle ring_;
    const SettingsLook& look_;
    bool selected_ = false;
};

// A small glyph button with a hover background (the close cross, the refresh arrow).
class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    IconButton(const QString& icon, int size, const SettingsLook& look, QWidget* parent = nullptr);
    QSize sizeHint() const override { return { size_, size_ }; }
    void setIconColor(std::optional<QColor> color) { iconColor_ = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    int size_;
    const SettingsLook& look_;
    std::optional<QColor> iconColor_;
};

// A full-width outlined or filled push button drawn in one colour (the reset buttons).
class FlatButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { outline, filled, neutral };

    FlatButton(
        const QString& text, Style style, QColor color, const SettingsLook& look, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
    QColor color_;
    const SettingsLook& look_;
};

} // namespace pennoxa
