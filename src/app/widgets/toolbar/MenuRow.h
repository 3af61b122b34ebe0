#pragma once

#include "widgets/common/PressableWidget.h"
#include "widgets/toolbar/ToolbarLook.h"

namespace pennoxa {

// A full-width popup row: a 16-pixel icon, a 10-pixel gap and a 13-pixel label, padded 12 by 8
// with rounded corners. Subclasses choose the colours and what a press does.
class MenuRow : public PressableWidget {
    Q_OBJECT

public:
    MenuRow(const QString& icon, const QString& label, bool bold, const ToolbarLook& look, QWidget* parent);

    const QString& label() const { return label_; }
    QSize sizeHint() const override;

protected:
    struct Colors {
        QColor background;
        QColor icon;
        QColor text;
    };
    virtual Colors colors() const = 0;
    const ToolbarLook& look() const { return look_; }

    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString label_;
    ToolbarLook look_;
};

} // namespace pennoxa
