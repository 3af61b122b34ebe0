#pragma once

#include "theme/AppTheme.h"

#include <QObject>
#include <QPalette>
#include <QVariantAnimation>

#include <optional>

namespace pennoxa {

// Puts a theme on the application's standard widgets. A change of theme blends the colours over
// 200 ms; the first theme applies at once.
class ThemeApplier final : public QObject {
    Q_OBJECT

public:
    static constexpr int transitionMs = 200;

    explicit ThemeApplier(QObject* parent = nullptr);

    void apply(const ThemeData& theme);
    // The theme last asked for, even while the blend is still running.
    const std::optional<ThemeData>& theme() const { return theme_; }

private:
    void blend(qreal progress);

    std::optional<ThemeData> theme_;
    QPalette from_;
    QPalette to_;
    QVariantAnimation animation_;
};

} // namespace pennoxa
