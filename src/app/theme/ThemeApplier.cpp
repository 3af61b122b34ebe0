/*
 * Puts a theme's font and palette on the whole application and animates palette changes. apply()
 * records the current palette and the target palette. A QVariantAnimation running from 0 to 1 then
 * calls blend() on each value change, and blend() sets a palette interpolated channel by channel
 * between the two.
 */
#include "theme/ThemeApplier.h"

#include <QApplication>

namespace pennoxa {

namespace {

QColor mix(const QColor& from, const QColor& to, qreal progress)
{
    // Linear interpolation per channel, rounded; for example red going from 0 to 255 at progress
    // 0.5 gives qRound(127.5) = 128.
    const auto channel = [progress](int a, int b) { return qRound(a + (b - a) * progress); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
        channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

} // namespace

ThemeApplier::ThemeApplier(QObject* parent)
    : QObject(parent)
{
    animation_.setDuration(transitionMs);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { blend(value.toReal()); });
}

void ThemeApplier::apply(const ThemeData& theme)
{
    // An equal theme returns early, so applying it again does not restart the blend.
    if (theme_ == theme) {
        return;
    }
    const bool first = !theme_.has_value();
    theme_ = theme;
    QApplication::setFont(theme.bodyMedium.font());
    // Stopping the animation before reading the application palette makes a new blend start from
    // whatever mid-blend colours are currently showing.
    animation_.stop();
    from_ = QApplication::palette();
    to_ = theme.palette();
    if (first) {
        QApplication::setPalette(to_);
        return;
    }
    animation_.start();
}

void ThemeApplier::blend(qreal progress)
{
    // The last step sets the exact target palette rather than a rounded mix.
    if (progress >= 1.0) {
        QApplication::setPalette(to_);
        return;
    }
    QPalette palette = to_;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setColor(g, r, mix(from_.color(g, r), to_.color(g, r), progress));
        }
    }
    QApplication::setPalette(palette);
}

} // namespace pennoxa
